#pragma once
// How a value keeps a text or byte array without the container around it:
// the container's shared, reference-counted block of elements and their
// count. Every assumption about Qt's container layout lives here, each
// checked below or by ValueTest (a text built at run time is kept in its
// block, not copied).

#include <QArrayData>
#include <QByteArray>
#include <QString>
#include <limits>
#include <type_traits>

namespace orv::textblock {

// The containers hold one pointer to their block, one to their first
// element and a count, all of them reachable through data_ptr(), and can
// be built back from such a pointer.
static_assert(std::is_same_v<QString::DataPointer, QArrayDataPointer<char16_t>>);
static_assert(std::is_same_v<QByteArray::DataPointer, QArrayDataPointer<char>>);
static_assert(std::is_constructible_v<QString, QString::DataPointer &&>);
static_assert(std::is_constructible_v<QByteArray, QByteArray::DataPointer &&>);
static_assert(std::is_same_v<decltype(QArrayDataPointer<char16_t>::d), QTypedArrayData<char16_t> *>);
static_assert(std::is_same_v<decltype(QArrayDataPointer<char16_t>::ptr), char16_t *>);
static_assert(std::is_same_v<decltype(QArrayDataPointer<char16_t>::size), qsizetype>);

// Where the elements of a block start when nothing was cut from its front.
template <typename T> T *start(QArrayData *block)
{
    return QTypedArrayData<T>::dataStart(block, alignof(typename QTypedArrayData<T>::AlignmentDummy));
}

// Takes over the container's reference to its block when its elements
// start there and their count fits 32 bits (what every text read or built
// at run time looks like), leaving the container null; false when they
// lie elsewhere (a literal, raw data, a text cut at its front).
template <typename T> bool take(QArrayDataPointer<T> &dp, QArrayData **block)
{
    if (!dp.d || dp.size > qsizetype(std::numeric_limits<quint32>::max()) || dp.ptr != start<T>(dp.d))
        return false;
    *block = dp.d;
    dp.d = nullptr; // the reference is ours now: left without letting go of it
    dp.ptr = nullptr;
    dp.size = 0;
    return true;
}

// The elements of a block kept by take().
template <typename T> const T *elements(const void *block)
{
    return start<T>(static_cast<QArrayData *>(const_cast<void *>(block)));
}

// A new reference to a block kept by take(), as the container's pointer.
template <typename T> QArrayDataPointer<T> share(void *block, quint32 size)
{
    auto *d = static_cast<QTypedArrayData<T> *>(block);
    d->ref();
    return QArrayDataPointer<T>(d, start<T>(d), qsizetype(size));
}

inline void retain(void *block) { static_cast<QArrayData *>(block)->ref(); }

template <typename T> void release(void *block)
{
    auto *d = static_cast<QArrayData *>(block);
    if (d && !d->deref())
        QTypedArrayData<T>::deallocate(d);
}

} // namespace orv::textblock
