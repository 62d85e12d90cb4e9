// Where the command line's answer goes: the help, the version, the printed
// drop or what is wrong, to the console, a pipe or a file, or on Windows, when
// the program has none of them, a box.
#pragma once

#include <QString>

namespace buffon {

enum class AnswerStream { Output, Error };

// Writes text, which ends in a newline, to the stream and returns status, or
// 1 when the output could not all be written (said in one line on the error
// stream; a reader that has gone, as a pipe into head, ends it quietly). A
// console on Windows is given the text as UTF-16, whatever its code page;
// a pipe or a file gets UTF-8. A Windows window program started with no
// console and no output (from a shortcut, Explorer or the Run box) shows the
// text in a box instead, and returns status.
int WriteAnswer(const QString& text, AnswerStream stream, int status);

}  // namespace buffon
