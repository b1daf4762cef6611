#pragma once
// The way from the model to the message window: a line of text, in the
// text colour or red for warnings and errors. The application object
// installs the window behind it; without one (model tests, before the
// interface is loaded) the line goes to the protocol only.

#include <QString>
#include <functional>

namespace orv {

enum class MessageColor { Text, Red };

using MessageSink = std::function<void(const QString &text, MessageColor color)>;
void setMessageSink(MessageSink sink);

// Appends a time-stamped line to the message window (and logs it as a
// verbose entry).
void errList(const QString &text, MessageColor color = MessageColor::Text);

} // namespace orv
