// The built help file: every context the editor can ask for has its topic, and every cross
// reference leads to one.
#include "tui/help/help_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "dos/dos_file.h"
#include "editor/app/editor_commands.h"
#include "support/editor/app_test_support.h"
#include "tui/data/dos_stream.h"
#include "tui/data/stream.h"

namespace editor {

using namespace test_support;
namespace {

class EditorHelpFile : public ::testing::Test {
 protected:
  void SetUp() override {
    tui::RegisterHelpFile();
    std::string dosPath =
        dos::HostToDosPath(std::filesystem::absolute(test_support::HelpFilePath()).string());
    file_ = std::make_unique<tui::THelpFile>(
        std::make_unique<tui::TDosStream>(dosPath, tui::stOpenRead));
    ASSERT_EQ(file_->Stream().Status, tui::stOk) << "cannot read " << test_support::HelpFilePath();
  }

  // A topic the file has, as opposed to the stand-in for a missing one.
  bool HasTopic(std::uint16_t context) {
    std::unique_ptr<tui::THelpTopic> topic = file_->GetTopic(context);
    std::unique_ptr<tui::THelpTopic> missing = tui::InvalidTopic();
    return topic->NumLines(60) != missing->NumLines(60) ||
           topic->GetLine(0, 60) != missing->GetLine(0, 60) ||
           topic->GetLine(1, 60) != missing->GetLine(1, 60);
  }

  std::unique_ptr<tui::THelpFile> file_;
};

TEST_F(EditorHelpFile, EveryEditorContextHasATopic) {
  for (std::uint16_t context :
       {hcProjectMenu, hcBuildProject, hcNewProject, hcOpenProject, hcEditProject, hcCloseProject,
        hcQuit, hcHelpMenu, hcHelpContents, hcHelpIndex, hcAbout, hcContentsTopic, hcIndexTopic})
    EXPECT_TRUE(HasTopic(context)) << "context " << context;
  // The desktop and the dialogs have no context of their own: F1 there shows the viewer's
  // text for a missing topic.
  EXPECT_FALSE(HasTopic(tui::hcNoContext));
}

TEST_F(EditorHelpFile, EveryCrossReferenceLeadsToATopic) {
  std::set<std::uint16_t> seen;
  std::set<std::uint16_t> pending = {hcContentsTopic};
  while (!pending.empty()) {
    std::uint16_t context = *pending.begin();
    pending.erase(pending.begin());
    if (!seen.insert(context).second) continue;
    ASSERT_TRUE(HasTopic(context)) << "a cross reference leads to context " << context;
    std::unique_ptr<tui::THelpTopic> topic = file_->GetTopic(context);
    for (const tui::THelpCrossRef& ref : topic->CrossRefs()) pending.insert(ref.Ref);
  }
  // From the contents every command's topic is reachable.
  for (std::uint16_t context : {hcBuildProject, hcNewProject, hcOpenProject, hcEditProject,
                                hcCloseProject, hcQuit, hcAbout, hcIndexTopic})
    EXPECT_TRUE(seen.count(context)) << "context " << context << " not reachable from the contents";
}

}  // namespace
}  // namespace editor
