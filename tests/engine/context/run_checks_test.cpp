// What keeps a run from starting: every problem found before anything is written, reported
// once, and nothing ever waits on what it checks.

#include "tests/engine/engine_fixture.h"
#include "tests/support/child_process.h"

#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorvane::testing {
namespace {

using Arrange = std::function<void(engine::ConversionSettings&)>;

// A case that must be refused: what it changes in the settings, and the line expected after the
// first line of the error.
struct Refusal {
    const char* why;
    Arrange arrange;
    std::string message; // the line after "変換を開始できません。"
};

class RunChecksTest : public EngineTest {
protected:
    // Every case starts from in.txt as the input and has a named pipe ready in the folder.
    RunChecksTest() {
        settings.FileName = Input("in.txt", {"text"});
        fifo = dir / "fifo";
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    }

    // Each case starts from a run of in.txt into out.htm and must be refused with its message,
    // within a deadline, with nothing written.
    void ExpectRefusals(const std::vector<Refusal>& cases) {
        // Settings go back to this starting point before each case, so no change carries into the
        // next case.
        const engine::ConversionSettings start = settings;
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.why);
            settings = start;
            c.arrange(settings);
            // A fresh host, so the calls and errors it records belong to this case alone.
            host = RecordingHost();
            engine::RunResult result;
            {
                // The inner block keeps the deadline's scope to Run() alone.
                Deadline deadline(20);
                result = Run();
            }
            EXPECT_EQ(result.outcome, engine::RunOutcome::Refused);
            // The only host call is one ReportError: no progress and no question come before the
            // refusal.
            EXPECT_EQ(host.calls, Lines{"ReportError"});
            EXPECT_EQ(host.errors, Lines{"変換を開始できません。\n" + c.message});
            EXPECT_FALSE(std::filesystem::exists(dir / "out.htm"));
        }
    }

    std::string fifo;
};

// Opening a pipe for reading with no writer blocks, and /dev/zero never ends, so these must be
// refused by file type before anything is read.
TEST_F(RunChecksTest, PipesDevicesAndSocketsAreNotTextsAndAreNeverWaitedOn) {
    const std::string socketPath = dir / "socket";
    // Binding a Unix socket creates a socket file at the path; nothing ever listens on it or
    // accepts.
    int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field, so the zero from zero-initialising address ends
    // the path.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const std::string pipe = fifo;
    const std::string notAFile = ", not a regular file)";
    ExpectRefusals({
        {"a pipe as the input", [&](auto& s) { s.FileName = pipe; },
         "テキストファイルを開けません: " + pipe + " (Is a named pipe" + notAFile},
        {"an endless device as an input",
         [](auto& s) {
             // The device is the second input, so the check covers every file in the list, not
             // only the first.
             s.FileList = {s.FileName, "/dev/zero"};
         },
         "テキストファイルを開けません: /dev/zero (Is a character device" + notAFile},
        {"a device as the header file", [](auto& s) { s.HedName = "/dev/urandom"; },
         "ヘッダーファイルを開けません: /dev/urandom (Is a character device" + notAFile},
        {"a pipe as the footer file", [&](auto& s) { s.FutName = pipe; },
         "フッターファイルを開けません: " + pipe + " (Is a named pipe" + notAFile},
        {"a socket as the footer file", [&](auto& s) { s.FutName = socketPath; },
         "フッターファイルを開けません: " + socketPath + " (Is a socket" + notAFile},
    });
    ::close(listening);
}

TEST_F(RunChecksTest, NamesThatWouldLeaveTheFolderOrBreakALineAreRefused) {
    // 300 characters are more than a single file name may hold on common file systems.
    const std::string longName = dir / (std::string(300, 'n') + ".htm");
    // in.txt is a regular file, so it cannot serve as the main page's folder.
    const std::string fileAsFolder = dir / "in.txt/out.htm";
    // Gives an arrange step that turns splitting on with the given child page name.
    auto splitting = [](const std::string& child) {
        return [child](engine::ConversionSettings& s) {
            s.AutoSepCheck = true;
            s.ChildFileName = child;
        };
    };
    // Kept for the last check below, which runs after ExpectRefusals has changed settings.
    const engine::ConversionSettings start = settings;
    ExpectRefusals({
        {"a child page in the folder above", splitting("../Chil"),
         "自動分割のファイル名に「/」「..」や改行は使えません: ../Chil"},
        {"two dots without a slash: refused as well", splitting("..Chil"),
         "自動分割のファイル名に「/」「..」や改行は使えません: ..Chil"},
        {"a child page in another folder", splitting("sub/Chil"),
         "自動分割のファイル名に「/」「..」や改行は使えません: sub/Chil"},
        {"a child page name with a line break", splitting("Chil\n"),
         "自動分割のファイル名に「/」「..」や改行は使えません: Chil\\n"},
        {"an input whose page name holds a line break, in index mode",
         [&](auto& s) {
             // FileAddCheck false gives a page per input, and a \r in the input's name is shown as
             // \r in the message.
             s.FileAddCheck = false;
             s.FileList = {s.FileName, Input("a\rb.txt", {"x"})};
         },
         "改行を含む名前のテキストファイルはページにできません: " + dir / "a\\rb.txt"},
        {"a main page name too long for the system", [&](auto& s) { s.OutFile = longName; },
         "出力ファイルに書き込めません: " + longName + " (File name too long)"},
        {"a main page in a folder that is a file", [&](auto& s) { s.OutFile = fileAsFolder; },
         "出力ファイルのフォルダを使えません: " + dir / "in.txt" + " (Not a directory)"},
    });

    // Unused, the child page name is no problem.
    settings = start;
    // With splitting off, the same child name that was refused above passes.
    settings.ChildFileName = "../Chil";
    EXPECT_EQ(Run().outcome, engine::RunOutcome::Succeeded);
}

TEST_F(RunChecksTest, WriteProtectionIsRespectedAlsoWhenRunByRoot) {
    settings.AutoSepCheck = true;
    settings.FileName = Input("in.txt", {"Message: 1", "one"});
    // Sets both pages to old contents and makes them writable, then write-protects one file and
    // sets the folder's mode. After the run it restores the permissions so the files can be read
    // and the folder removed, and it checks that both pages kept their old contents.
    auto runAsUser = [&](std::filesystem::perms folder, const char* protectedFile) {
        WriteBytes(settings.OutFile, "old");
        WriteBytes(dir / "Chil0000.htm", "old child");
        for (const char* page : {"out.htm", "Chil0000.htm"})
            std::filesystem::permissions(dir / page, std::filesystem::perms(0666));
        std::filesystem::permissions(dir / protectedFile, std::filesystem::perms(0444));
        std::filesystem::permissions(dir.path(), folder);
        std::string report = RunAsOrdinaryUser([&] {
            RecordingHost yes;
            // The host answers yes to the overwrite question, so any refusal comes from
            // permissions, not from the answer.
            yes.answers = {true};
            (void)engine::RunConversion(settings, yes);
            return yes.errors.empty() ? std::string("no error") : yes.errors[0];
        });
        std::filesystem::permissions(dir.path(), std::filesystem::perms(0700));
        std::filesystem::permissions(dir / protectedFile, std::filesystem::perms(0644));
        EXPECT_EQ(ReadBytes(settings.OutFile), "old");
        EXPECT_EQ(ReadBytes(dir / "Chil0000.htm"), "old child");
        return report;
    };
    const auto everyone = std::filesystem::perms(0777);
    EXPECT_EQ(runAsUser(everyone, "out.htm"),
              "変換を開始できません。\n出力ファイルに書き込めません: " + settings.OutFile +
                  " (Permission denied)");
    // A folder at 0555 lets no new file be made in it, so the run is refused even though out.htm
    // is writable; protecting in.txt changes nothing here.
    EXPECT_EQ(runAsUser(std::filesystem::perms(0555), "in.txt"),
              "変換を開始できません。\n出力ファイルのフォルダに書き込めません: " +
                  dir.path().string() + " (Permission denied)");
    // Found only when the run gets there: the pages in progress stay as they were.
    EXPECT_EQ(runAsUser(everyone, "Chil0000.htm"),
              "変換を中断しました。\nファイルに書き込めません: " + dir / "Chil0000.htm" +
                  " (Permission denied)");
}

} // namespace
} // namespace quorvane::testing
