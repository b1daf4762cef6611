/*
 * Holds the lookup in a function-local static, so installing it works even during static
 * initialisation; a later install replaces the earlier.
 */
#include "framework/StandIns.h"

namespace orv {

namespace {
std::function<QString(qint64)> &employeeLookup()
{
    static std::function<QString(qint64)> lookup;
    return lookup;
}
} // namespace

QString employeeNameStandIn(qint64 link) { return employeeLookup() ? employeeLookup()(link) : QString(); }

void setEmployeeNameLookup(std::function<QString(qint64 link)> lookup) { employeeLookup() = std::move(lookup); }

} // namespace orv
