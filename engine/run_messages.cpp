/*
 * Builds the message lines the run shows the user: fixed texts for missing names, and texts that
 * name a path and the system's reason for an errno value.
 */
#include "engine/run_messages.h"

#include <cstring>

namespace quorvane::engine {
namespace {

std::string WithPathAndReason(const char* what, const std::string& path, int error) {
    return std::string(what) + ": " + path + " (" + SystemReason(error) + ")";
}

} // namespace

// With the GNU strerror_r the result may point into buffer or to a fixed text; either way it is
// copied into the returned string while buffer still exists.
std::string SystemReason(int error) {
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

std::string OutputIsFolderMessage(const std::string& path) {
    return "出力ファイルにフォルダが指定されています: " + path;
}

std::string OutputIsInputMessage(const std::string& path) {
    return "出力ファイルが読み込むファイルと同じです: " + path;
}

std::string RunRefusedHeading() { return "変換を開始できません。"; }

// Kind Read picks the read text; every other kind, Unasked included, picks the write text, under a
// first line of its own.
std::string RunFailedMessage(const RunFailure& failure) {
    const char* what = failure.kind == RunFailure::Kind::Read ? "ファイルを読み込めません"
                                                              : "ファイルに書き込めません";
    return "変換を中断しました。\n" + WithPathAndReason(what, failure.path, failure.error);
}

} // namespace quorvane::engine
