/*
 * Builds the texts a run reports through its host: fixed headings, messages that name a path or
 * folder, and messages that add the system's reason for an error number. Most messages with a path
 * go through WithPathAndReason, which lays them out as "what: path (reason)". A name that may hold
 * line breaks first goes through OnOneLine, so the message stays on one line. SystemReason gives
 * the text for ordinary errno values and for the not-a-regular-file codes. RunFailedMessage
 * chooses its text by the kind of the failure it is given.
 */
#include "engine/context/run_messages.h"

#include "engine/files/file_identity.h"

#include <cerrno>
#include <cstring>

namespace quorvane::engine {
namespace {

// With what "X", path "/srv/in.txt" and an error number, the result is "X: /srv/in.txt (" followed
// by SystemReason's text for that number and ")".
std::string WithPathAndReason(const char* what, const std::string& path, int error) {
    return std::string(what) + ": " + path + " (" + SystemReason(error) + ")";
}

// A path as one line of a message: its line breaks shown as "\r" and "\n".
std::string OnOneLine(const std::string& path) {
    std::string shown;
    // Only CR and LF are replaced, each by a backslash and a letter, so "a\nb" becomes four
    // characters. Other bytes, multi-byte UTF-8 among them, pass through unchanged, so the result
    // is at most twice as long as the input.
    for (char c : path) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += c;
    }
    return shown;
}

} // namespace

std::string SystemReason(int error) {
    // The four not-a-regular-file codes get their own text here. Every other value is passed to
    // strerror_r, and that includes EISDIR from RegularFileError.
    switch (error) {
    case kIsPipe:
        return "Is a named pipe, not a regular file";
    case kIsCharacterDevice:
        return "Is a character device, not a regular file";
    case kIsBlockDevice:
        return "Is a block device, not a regular file";
    case kIsSocket:
        return "Is a socket, not a regular file";
    default:
        break;
    }
    // The return value converts to std::string, which is the GNU strerror_r form. It returns a
    // pointer either into buffer or to a static text, and the string copies that text before
    // buffer goes out of scope.
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

std::string NoOutputFileMessage() { return "出力ファイルが指定されていません。"; }

std::string NoInputFileMessage() { return "テキストファイルが指定されていません。"; }

std::string UnreadableInputMessage(const std::string& path, int error) {
    return WithPathAndReason("テキストファイルを開けません", path, error);
}

std::string UnreadableHeaderMessage(const std::string& path, int error) {
    return WithPathAndReason("ヘッダーファイルを開けません", path, error);
}

std::string UnreadableFooterMessage(const std::string& path, int error) {
    return WithPathAndReason("フッターファイルを開けません", path, error);
}

std::string MissingOutputFolderMessage(const std::string& folder) {
    return "出力ファイルのフォルダがありません: " + folder;
}

std::string UnusableOutputFolderMessage(const std::string& folder, int error) {
    return WithPathAndReason("出力ファイルのフォルダを使えません", folder, error);
}

std::string UnwritableOutputFolderMessage(const std::string& folder, int error) {
    return WithPathAndReason("出力ファイルのフォルダに書き込めません", folder, error);
}

std::string OutputIsFolderMessage(const std::string& path) {
    return "出力ファイルにフォルダが指定されています: " + path;
}

std::string UnwritableOutputMessage(const std::string& path, int error) {
    return WithPathAndReason("出力ファイルに書き込めません", path, error);
}

std::string OutputIsInputMessage(const std::string& path) {
    return "出力ファイルが読み込むファイルと同じです: " + path;
}

std::string UnsafeChildFileNameMessage(const std::string& name) {
    return "自動分割のファイル名に「/」「..」や改行は使えません: " + OnOneLine(name);
}

std::string InputNameWithLineBreakMessage(const std::string& path) {
    return "改行を含む名前のテキストファイルはページにできません: " + OnOneLine(path);
}

std::string OutputFolderBusyMessage(const std::string& folder) {
    return "出力ファイルのフォルダには別の変換が書き込んでいます: " + folder;
}

std::string OutputFolderStopMessage(const std::string& folder) {
    return "別の変換が出力ファイルのフォルダを使い終わるのを待たずに中止しました: " + folder;
}

std::string OutputFolderLockMessage(const std::string& folder, int error) {
    return WithPathAndReason("出力ファイルのフォルダをロックできません", folder, error);
}

std::string RunRefusedHeading() { return "変換を開始できません。"; }

std::string RunFailedMessage(const RunFailure& failure) {
    std::string message = "変換を中断しました。\n";
    // Every kind except Stopped keeps the same first line and adds one line on the cause. Stopped
    // replaces the whole report with its own line.
    switch (failure.kind) {
    case RunFailure::Kind::Read:
        return message + WithPathAndReason("ファイルを読み込めません", failure.path, failure.error);
    case RunFailure::Kind::Write:
        return message + WithPathAndReason("ファイルに書き込めません", failure.path, failure.error);
    case RunFailure::Kind::Unasked:
        return message + "上書きしてよいか尋ねられません: " + failure.path;
    case RunFailure::Kind::Memory:
        // Ignores failure.path and failure.error. It always reports the reason for ENOMEM.
        return message + "メモリが足りません (" + SystemReason(ENOMEM) + ")";
    case RunFailure::Kind::Internal:
        // Shows failure.path without any system reason.
        return message + "予期しないエラーです: " + failure.path;
    case RunFailure::Kind::Stopped:
        return "変換を中止しました。";
    }
    // Reached only for a kind value outside the enumerators, for example a cast integer. Only the
    // heading line is returned then.
    return message;
}

std::string NothingReplacedMessage() {
    return "置き換えたページはありません。ページはどれも元のままです。";
}

// The numbers are written in decimal by std::to_string. For example, textNumber 3 and textCount 7
// show as "3/7", and pages 12 shows as "12".
std::string PagesReplacedBeforeFailureMessage(std::size_t pages, std::uint64_t textNumber,
                                              std::uint64_t textCount) {
    return "テキスト " + std::to_string(textNumber) + "/" + std::to_string(textCount) +
           " の途中で止まりました。書き終えた " + std::to_string(pages) +
           " ページは置き換わっています。メインページを含め、書きかけのページは元のままです。";
}

} // namespace quorvane::engine
