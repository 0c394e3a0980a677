/*
 * Translates help source text into topics, or into a list of errors. ParseHelpSource hands
 * numbered lines to Parser, which collects lines into a paragraph, paragraphs into the current
 * topic and finished topics into the result. Cross references may name topics that come later, so
 * their targets are filled in by Finish, which must follow the last line. Parsing goes on after an
 * error to report further ones, but a single error empties the entries.
 */
#include "tui/help/help_source.h"

#include <cctype>
#include <map>
#include <set>

#include "dos/cp437.h"

namespace tui {
namespace {

// Holds indexes instead of pointers, because the vector of entries moves its elements as it grows.
struct PendingRef {
  std::size_t entry;
  std::size_t refIndex;
  std::string target;
  int line;
};

// The offset counts from the start of the line in Convert, and from the start of the paragraph
// once Line has shifted it.
struct RawRef {
  std::string target;
  std::size_t offset;
  std::size_t length;
  int line;
};

class Parser {
 public:
  explicit Parser(HelpSourceResult& result) : result_(result) {}

  void Line(std::string_view text, int number) {
    line_ = number;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // A comment line vanishes completely and doesn't end the paragraph around it.
    if (!text.empty() && text[0] == ';') return;
    if (text.starts_with(".topic")) {
      Topic(text.substr(6));
      return;
    }
    if (!inTopic_) {
      if (!Blank(text)) Error("text before the first .topic");
      return;
    }
    if (Blank(text)) {
      EndParagraph();
      // Only counted for now, since empty lines matter only if more text follows in the topic.
      ++pendingEmpty_;
      return;
    }
    // A line that starts with a blank or tab keeps its line break; the others flow together and
    // are wrapped. A change between the two kinds starts a new paragraph.
    bool verbatim = text[0] == ' ' || text[0] == '\t';
    if (!paragraph_.empty() && verbatim != verbatim_) EndParagraph();
    FlushEmpty();
    std::string cp;
    std::vector<RawRef> refs;
    if (!Convert(text, cp, refs)) return;
    // The separator has to go in before the offsets are shifted: with "See" collected, the blank
    // makes the size 4, and a reference at 2 in this line moves to 6. The CR is where
    // THelpTopic::Layout breaks unwrapped text.
    if (!paragraph_.empty()) paragraph_ += verbatim ? '\r' : ' ';
    for (RawRef& r : refs) {
      r.offset += paragraph_.size();
      paragraphRefs_.push_back(r);
    }
    paragraph_ += cp;
    verbatim_ = verbatim;
  }

  void Finish() {
    EndTopic();
    for (const PendingRef& p : pending_) {
      int context = -1;
      // Names and numbers can't be confused, because Topic accepts no name that starts with a
      // digit.
      auto named = names_.find(p.target);
      if (named != names_.end()) {
        context = named->second;
      } else if (ParseNumber(p.target, context)) {
        if (!contexts_.count(context)) {
          Error(p.line, "cross reference to context " + p.target + " which has no topic");
          continue;
        }
      } else {
        Error(p.line, "cross reference to unknown topic \"" + p.target + "\"");
        continue;
      }
      result_.Entries[p.entry].Topic.SetCrossRefTarget(p.refIndex,
                                                       static_cast<std::uint16_t>(context));
    }
  }

 private:
  static bool Blank(std::string_view t) {
    return t.find_first_not_of(" \t") == std::string_view::npos;
  }

  static bool ParseNumber(std::string_view t, int& value) {
    // Five digits keep v at 99999 or less, so it can't overflow before the range check. On failure
    // value is left alone.
    if (t.empty() || t.size() > 5) return false;
    long v = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    if (v > 65535) return false;
    value = static_cast<int>(v);
    return true;
  }

  void Error(const std::string& text) { Error(line_, text); }
  void Error(int line, const std::string& text) {
    result_.Errors.push_back("line " + std::to_string(line) + ": " + text);
  }

  // UTF-8 to code page 437, taking the cross references out of the text.
  bool Convert(std::string_view text, std::string& out, std::vector<RawRef>& refs) {
    std::size_t pos = 0;
    bool inRef = false;
    RawRef ref;
    std::string target;
    bool inTarget = false;
    while (pos < text.size()) {
      if (!inRef && text[pos] == '{') {
        // A doubled brace stands for one brace in the text; inside a reference a brace is an
        // ordinary character.
        if (pos + 1 < text.size() && text[pos + 1] == '{') {
          out += '{';
          pos += 2;
          continue;
        }
        inRef = true;
        inTarget = false;
        // The offset counts converted characters, one byte each, and not UTF-8 bytes. "See
        // {Files:dir}." gives the text "See Files." with offset 4, length 5 and target "dir".
        ref = RawRef{{}, out.size(), 0, line_};
        target.clear();
        ++pos;
        continue;
      }
      if (inRef && text[pos] == '}') {
        if (!inTarget || target.empty()) {
          Error("cross reference without a target (write {text:target})");
          return false;
        }
        ref.length = out.size() - ref.offset;
        // THelpCrossRef keeps the length in one byte, hence 255.
        if (ref.length == 0 || ref.length > 255) {
          Error("cross reference text must be 1 to 255 characters");
          return false;
        }
        ref.target = target;
        refs.push_back(ref);
        inRef = false;
        inTarget = false;
        ++pos;
        continue;
      }
      if (inRef && !inTarget && text[pos] == ':') {
        inTarget = true;
        ++pos;
        continue;
      }
      if (inTarget) {
        // Blanks are dropped because a topic name can't contain any.
        if (text[pos] != ' ') target += text[pos];
        ++pos;
        continue;
      }
      // DecodeUtf8 moves pos past the character, which keeps the loop going. A tab becomes a
      // single blank.
      char32_t cp = dos::DecodeUtf8(text, pos);
      int b = cp == '\t' ? ' ' : dos::UnicodeToCp437(cp);
      if (b < 0 || cp == 0xFFFD) {
        Error("character without a code page 437 form");
        return false;
      }
      out += static_cast<char>(b);
    }
    if (inRef) {
      Error("cross reference not closed by }");
      return false;
    }
    return true;
  }

  void Topic(std::string_view rest) {
    EndTopic();
    // Set before the checks, so that text after a faulty .topic line isn't also reported as
    // standing before the first topic.
    inTopic_ = true;
    entry_ = THelpFileEntry{};
    std::vector<int> numbers;
    std::string name;
    std::size_t pos = 0;
    auto skip = [&] {
      while (pos < rest.size() && (rest[pos] == ' ' || rest[pos] == '\t' || rest[pos] == ','))
        ++pos;
    };
    skip();
    while (pos < rest.size()) {
      std::size_t end = rest.find_first_of(" \t,", pos);
      if (end == std::string_view::npos) end = rest.size();
      std::string_view word = rest.substr(pos, end - pos);
      int value;
      // Contexts come first and one name may end the line: ".topic 10, 11 files" gives both
      // contexts to the topic and lets "files" stand for 10. Any word after the name is an error.
      if (name.empty() && ParseNumber(word, value)) {
        numbers.push_back(value);
      } else if (name.empty() && !numbers.empty() &&
                 !std::isdigit(static_cast<unsigned char>(word[0]))) {
        name = std::string(word);
      } else {
        Error(".topic takes help contexts 0 to 65535 and an optional name");
        return;
      }
      pos = end;
      skip();
    }
    if (numbers.empty()) {
      Error(".topic needs at least one help context");
      return;
    }
    for (int n : numbers) {
      if (!contexts_.insert(n).second)
        Error("help context " + std::to_string(n) + " has a topic already");
      entry_.Contexts.push_back(static_cast<std::uint16_t>(n));
    }
    if (!name.empty()) {
      if (names_.count(name)) Error("topic name \"" + name + "\" is used already");
      names_[name] = numbers.front();
    }
  }

  // Called just before text is added, so each blank line between two paragraphs becomes one empty
  // unwrapped paragraph.
  void FlushEmpty() {
    if (!started_) {  // empty lines at the start of a topic are not shown
      pendingEmpty_ = 0;
      started_ = true;
      return;
    }
    for (; pendingEmpty_ > 0; --pendingEmpty_) AddParagraph("", false);
  }

  void AddParagraph(std::string text, bool wrap) {
    // Counts along with the text inside the topic; it is taken before the move empties text.
    topicText_ += text.size();
    entry_.Topic.AddParagraph(std::move(text), wrap);
  }

  void EndParagraph() {
    if (paragraph_.empty()) return;
    // The size before this paragraph is added, which is where its text will begin in the topic.
    std::size_t base = topicText_;
    for (const RawRef& r : paragraphRefs_) {
      if (base + r.offset > 65535) {
        Error("topic text longer than 65535 characters");
        break;
      }
      entry_.Topic.AddCrossRef(THelpCrossRef{0, static_cast<std::uint16_t>(base + r.offset),
                                             static_cast<std::uint8_t>(r.length)});
      // The entry isn't in the result yet; EndTopic will append it at exactly this index. The
      // target stays 0 until Finish.
      pending_.push_back(PendingRef{result_.Entries.size(), entry_.Topic.CrossRefs().size() - 1,
                                    r.target, r.line});
    }
    if (paragraph_.size() > 65535) Error("paragraph longer than 65535 characters");
    AddParagraph(std::move(paragraph_), !verbatim_);
    // A moved-from string has no certain content, and an empty paragraph_ means that none is open.
    paragraph_.clear();
    paragraphRefs_.clear();
  }

  void EndTopic() {
    if (!inTopic_) return;
    EndParagraph();
    pendingEmpty_ = 0;  // trailing empty lines are not shown
    result_.Entries.push_back(std::move(entry_));
    entry_ = THelpFileEntry{};
    inTopic_ = false;
    started_ = false;
    topicText_ = 0;
  }

  HelpSourceResult& result_;
  int line_ = 0;
  bool inTopic_ = false;
  bool started_ = false;
  THelpFileEntry entry_;
  std::string paragraph_;
  std::vector<RawRef> paragraphRefs_;
  bool verbatim_ = false;
  int pendingEmpty_ = 0;
  std::size_t topicText_ = 0;
  std::set<int> contexts_;
  std::map<std::string, int> names_;
  std::vector<PendingRef> pending_;
};

}  // namespace

HelpSourceResult ParseHelpSource(std::string_view source) {
  HelpSourceResult result;
  Parser parser(result);
  int number = 0;
  std::size_t start = 0;
  // With <= an empty source, or the end after a final newline, still gives one empty line, which
  // does no more than end a paragraph.
  while (start <= source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    parser.Line(source.substr(start, end - start), ++number);
    start = end + 1;
  }
  parser.Finish();
  if (!result.Errors.empty()) result.Entries.clear();
  return result;
}

}  // namespace tui
