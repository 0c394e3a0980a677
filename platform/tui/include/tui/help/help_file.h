// The help file: topics found by help context, each made of paragraphs and cross references
// to other topics.
//
// Layout of a help file (all numbers little-endian):
//   offset 0  4 bytes  "ZHLP"
//          4  16 bits  format version, 1
//          6  32 bits  position of the index object
//   then the topic objects, then the index object, each put on the stream by its type number
//   (Put/Get of tui/stream.h).
// A topic (type 10000): 16-bit paragraph count; per paragraph an 8-bit wrap flag, a 16-bit
// length and the text bytes (code page 437; a paragraph that is not wrapped breaks its lines
// at carriage returns); 16-bit cross reference count; per reference the 16-bit target
// context, the 16-bit offset of its text in the topic's text (all paragraphs one after the
// other) and its 8-bit length.
// The index (type 10001): 16-bit count; per entry a 16-bit help context and the 32-bit
// position of its topic object. Several contexts may share one topic.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tui/data/stream.h"

namespace tui {

inline constexpr char kHelpMagic[4] = {'Z', 'H', 'L', 'P'};
inline constexpr std::uint16_t kHelpVersion = 1;
inline constexpr std::uint16_t kHelpTopicType = 10000;
inline constexpr std::uint16_t kHelpIndexType = 10001;

struct THelpParagraph {
  bool Wrap = true;
  std::string Text;
};

struct THelpCrossRef {
  std::uint16_t Ref = 0;     // help context of the target topic
  std::uint16_t Offset = 0;  // in the topic's text
  std::uint8_t Length = 0;
};

// Where a cross reference stands once the topic is laid out for a width.
struct THelpRefPlace {
  int Line = 0;
  int Column = 0;
  int Length = 0;
  std::uint16_t Ref = 0;
};

class THelpTopic : public TStreamable {
 public:
  THelpTopic() = default;

  void AddParagraph(std::string text, bool wrap);
  void AddCrossRef(const THelpCrossRef& ref);
  void SetCrossRefTarget(std::size_t index, std::uint16_t ref) { crossRefs_.at(index).Ref = ref; }
  const std::vector<THelpParagraph>& Paragraphs() const { return paragraphs_; }
  const std::vector<THelpCrossRef>& CrossRefs() const { return crossRefs_; }

  // The topic laid out for a width: wrapped paragraphs break at blanks (a cross reference is
  // not broken unless it is wider than the width), the others at carriage returns.
  int NumLines(int width) const;
  std::string GetLine(int line, int width) const;
  int NumCrossRefs() const { return static_cast<int>(crossRefs_.size()); }
  THelpRefPlace GetCrossRef(int index, int width) const;

  std::uint16_t StreamType() const override { return kHelpTopicType; }
  void Store(TStream& stream) const override;
  static std::unique_ptr<TStreamable> Load(TStream& stream);

 private:
  struct Line {
    std::size_t start;  // offset in the topic's text
    std::size_t length;
  };
  const std::vector<Line>& Layout(int width) const;
  bool InsideCrossRef(std::size_t offset) const;

  std::vector<THelpParagraph> paragraphs_;
  std::vector<THelpCrossRef> crossRefs_;
  std::string text_;  // all paragraphs one after the other
  mutable int layoutWidth_ = -1;
  mutable std::vector<Line> layout_;
};

class THelpIndex : public TStreamable {
 public:
  void Add(std::uint16_t context, std::uint32_t position) { positions_[context] = position; }
  // Position of the topic of a context, or -1 when the file has none.
  std::int64_t Position(std::uint16_t context) const;
  const std::map<std::uint16_t, std::uint32_t>& Entries() const { return positions_; }

  std::uint16_t StreamType() const override { return kHelpIndexType; }
  void Store(TStream& stream) const override;
  static std::unique_ptr<TStreamable> Load(TStream& stream);

 private:
  std::map<std::uint16_t, std::uint32_t> positions_;
};

// The topic shown for a context the help file has no topic for.
std::unique_ptr<THelpTopic> InvalidTopic();

// Reads a help file over a stream it owns. A stream that did not open, or whose header is not
// a help file's, keeps or gets a failed status (without the stream-error procedure), which the
// caller tests on Stream(). Reading the index and the topics of an opened file goes through
// the stream's error handling.
class THelpFile {
 public:
  explicit THelpFile(std::unique_ptr<TStream> stream);
  THelpFile(const THelpFile&) = delete;
  THelpFile& operator=(const THelpFile&) = delete;

  TStream& Stream() { return *stream_; }
  // The topic of a context; the invalid topic when the file has none or reading it failed.
  std::unique_ptr<THelpTopic> GetTopic(std::uint16_t context);

 private:
  std::unique_ptr<TStream> stream_;
  std::unique_ptr<THelpIndex> index_;
};

// Registers the help file's object types with the streams.
void RegisterHelpFile();

// Writes a whole help file: topics with the contexts that lead to each.
struct THelpFileEntry {
  std::vector<std::uint16_t> Contexts;
  THelpTopic Topic;
};
void WriteHelpFile(TStream& stream, const std::vector<THelpFileEntry>& entries);

}  // namespace tui
