// A run reads its inputs and its header and footer files through the TextSources it is given,
// with the options its settings ask for.

#include "archive/archive_layout.h"
#include "engine/interfaces/text_source.h"
#include "tests/engine/engine_fixture.h"

#include <cerrno>
#include <map>

namespace quorvane::testing {
namespace {

// Gives scripted lines for each path, as a decoding library gives the lines it decoded, and
// logs every open ("Input in.txt").
class ScriptedSources final : public engine::TextSources {
public:
    std::map<std::string, Lines> texts;
    std::vector<std::string> opens;

    std::unique_ptr<engine::TextSource> Open(const std::string& path, engine::TextRole role,
                                             const engine::TextOptions& options,
                                             int& error) override {
        opens.push_back(std::string(role == engine::TextRole::Input ? "Input " : "Include ") +
                        path.substr(path.rfind('/') + 1) + (options.mail ? " mail" : ""));
        auto text = texts.find(path);
        if (text == texts.end()) {
            error = EIO;
            return nullptr;
        }
        return std::make_unique<Source>(text->second);
    }

private:
    class Source final : public engine::TextSource {
    public:
        explicit Source(const Lines& lines) : lines_(lines) {}
        bool Next(std::string_view& line) override {
            if (next_ == lines_.size())
                return false;
            line = lines_[next_++];
            return true;
        }
        int Error() const override { return 0; }

    private:
        const Lines& lines_;
        std::size_t next_ = 0;
    };
};

class TextSourcesTest : public EngineTest {
protected:
    // An input on disk (the run checks that it is a file) whose lines come from `sources`.
    std::string ScriptedInput(const std::string& name, const Lines& lines) {
        std::string path = Input(name, {"bytes on disk"});
        sources.texts[path] = lines;
        return path;
    }

    engine::RunResult RunThroughSources() {
        engine::RunEnvironment environment;
        environment.sources = &sources;
        environment.mail = &mailLayout;
        return Run(environment);
    }

    ScriptedSources sources;
    archive::ArchiveLayout mailLayout;
};

TEST_F(TextSourcesTest, InputsAndIncludedFilesAreReadThroughTheGivenSources) {
    settings.FileName = ScriptedInput("in.txt", {"decoded <line>", "Subject: one"});
    settings.HedName = ScriptedInput("head.txt", {"<H1>head</H1>"});
    settings.FutName = ScriptedInput("foot.txt", {"<ADDRESS>foot</ADDRESS>"});
    ASSERT_EQ(RunThroughSources().outcome, engine::RunOutcome::Succeeded);

    Lines page = Page("out.htm");
    EXPECT_EQ(PreBlock(page), (Lines{"decoded &ltline&gt",
                                     "<HR NOSHADE SIZE=1><B><I>Subject: one</I></B><HR NOSHADE "
                                     "SIZE=1>"}));
    EXPECT_NE(std::find(page.begin(), page.end(), "<H1>head</H1>"), page.end());
    EXPECT_NE(std::find(page.begin(), page.end(), "<ADDRESS>foot</ADDRESS>"), page.end());
    // Counted through the sources too: two lines give a maximum of three.
    EXPECT_EQ(host.lastLineMaximum, 3);
    EXPECT_EQ(host.lastLineValue, 2);
    EXPECT_EQ(sources.opens,
              (std::vector<std::string>{"Include head.txt", "Input in.txt", "Input in.txt",
                                        "Include foot.txt"}));

    // In mail mode the inputs are read as mail, and so is nothing else.
    settings.MailMode = true;
    sources.opens.clear();
    ASSERT_EQ(RunThroughSources().outcome, engine::RunOutcome::Succeeded);
    EXPECT_EQ(sources.opens.front(), "Include head.txt mail");
    EXPECT_NE(std::find(sources.opens.begin(), sources.opens.end(), "Input in.txt mail"),
              sources.opens.end());
}

TEST_F(TextSourcesTest, AnInputTheSourcesCannotOpenFailsTheRun) {
    settings.FileName = Input("in.txt", {"a"}); // not scripted: its open fails
    EXPECT_EQ(RunThroughSources().outcome, engine::RunOutcome::Failed);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find("in.txt"), std::string::npos) << host.errors[0];
}

} // namespace
} // namespace quorvane::testing
