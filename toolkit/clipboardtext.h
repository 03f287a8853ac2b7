// The text on the clipboard, read so that a program holding it that never answers cannot
// freeze the window: Qt's own X11 clipboard waits up to 5 seconds for each of its questions to
// the holder, with no painting meanwhile, which makes 15 seconds for one text.
#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace toolkit {

struct ClipboardText
{
    enum class Answer
    {
        Text,     // `text` holds it, possibly empty
        NoText,   // nothing on the clipboard, or nothing the holder can give as text
        NoAnswer, // the holder did not answer in time
        TooLong,  // more than the longest text asked for; not read
    };
    Answer answer = Answer::NoText;
    QString text;
};

// Asks the program that holds the clipboard for its text as UTF-8 (else as Latin-1) and waits
// at most `timeout` for the whole answer, calling `whileWaiting` between looks. A text of more
// than `longestBytes` bytes is left unread. Off X11, and while this program holds the
// clipboard itself, Qt's clipboard answers at once.
ClipboardText ReadClipboardText(std::chrono::milliseconds timeout, qsizetype longestBytes,
                                const std::function<void()>& whileWaiting);

// Tests: a stand-in for the program holding the clipboard, called as ReadClipboardText is.
// Null restores the real one.
using ClipboardReader = std::function<ClipboardText(std::chrono::milliseconds, qsizetype,
                                                    const std::function<void()>&)>;
void SetClipboardReaderForTesting(ClipboardReader reader);

} // namespace toolkit
