/*
 * Prepares an open project TEST.SCT in a fresh scratch folder for tests of the edit dialog.
 * Helpers write, date and read files there, and ExpectedScript gives the text a saved script must
 * have.
 */
#include "support/editor/edit_dialog_support.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "editor/app/project_state.h"
#include "project/script/script_format.h"

namespace test_support {

EditDialogTest::EditDialogTest() {
  dosDir_ = EnterTempDir();
  // The root of a drive already ends in a backslash, other folders do not; the file name is
  // appended directly.
  if (dosDir_.empty() || dosDir_.back() != '\\') dosDir_ += '\\';
  editor::ScriptPath = dosDir_ + "TEST.SCT";
  editor::ProjectOpen = true;
}

void EditDialogTest::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(Host(name), std::ios::binary) << bytes;
}

void EditDialogTest::Touch(const std::string& name, int year, int month, int day, int hour,
                           int minute) const {
  std::tm t{};
  // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // Lets mktime find out whether summer time applied on that date.
  t.tm_isdst = -1;
  const std::time_t when = std::mktime(&t);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Host(name).c_str(), times, 0), 0) << name;
}

std::string EditDialogTest::Read(const std::string& name) const {
  std::ifstream in(Host(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ExpectedScript(const std::string& dir, const std::vector<std::string>& files,
                           bool key) {
  std::string s;
  s += "# Script-Datei erzeugt mit ZELMO EDITOR\r\n";
  s += std::string(project::script::kCommentLine) + "\r\n\r\n\r\n";
  s += "DIR   = " + dir + "\r\n\r\n";
  s += "PROJ  = $(DIR)TEST.DAT\r\n\r\n";
  s += std::string("KEY   = ") + (key ? "1" : "0") + "\r\n\r\n";
  s += "FILES =";
  for (std::size_t i = 0; i < files.size(); ++i) {
    s += " $(DIR)" + files[i];
    // Breaks after each third file if another follows: four files give one break, three none.
    if ((i + 1) % 3 == 0 && i + 1 < files.size()) s += "\\\r\n\t";
  }
  s += "\r\n\x7F";
  return s;
}

}  // namespace test_support
