/*
 * Holds help topics, breaks their text into lines for a given width, and stores topics and an
 * index as stream objects in one help file. WriteHelpFile writes a header, the topics and then the
 * index, and last fills the index position into the header. THelpFile goes the other way: it
 * checks the header, loads the index, and fetches a topic by its context when asked.
 * RegisterHelpFile supplies the loaders for both object types, so it has to run before a help file
 * is read.
 */
#include "tui/help/help_file.h"

#include <algorithm>
#include <cstring>

#include "dos/cp437.h"

namespace tui {

using namespace dos::literals;

void THelpTopic::AddParagraph(std::string text, bool wrap) {
  // text_ joins all paragraphs without separators, and cross reference offsets count in it. It is
  // extended first because the move below empties text.
  text_ += text;
  paragraphs_.push_back(THelpParagraph{wrap, std::move(text)});
  // No layout has width -1 here, so the next Layout call with a real width breaks the lines again.
  layoutWidth_ = -1;
}

void THelpTopic::AddCrossRef(const THelpCrossRef& ref) {
  crossRefs_.push_back(ref);
  layoutWidth_ = -1;
}

// Both ends are open: with Offset 10 and Length 5, offsets 11 to 14 are inside, while a line may
// still break at 10 or 15.
bool THelpTopic::InsideCrossRef(std::size_t offset) const {
  for (const THelpCrossRef& r : crossRefs_)
    if (offset > r.Offset && offset < static_cast<std::size_t>(r.Offset) + r.Length) return true;
  return false;
}

// Gives each line as a start in text_ and a length, and remembers the result for one width only.
// The returned reference changes its content when another width is asked for.
const std::vector<THelpTopic::Line>& THelpTopic::Layout(int width) const {
  if (width == layoutWidth_) return layout_;
  layout_.clear();
  layoutWidth_ = width;
  // At least one column, so that the hard cut below moves forward on every pass.
  std::size_t w = static_cast<std::size_t>(std::max(width, 1));
  std::size_t base = 0;
  for (const THelpParagraph& p : paragraphs_) {
    const std::string& t = p.Text;
    // Unwrapped text breaks only at its own CR, LF or CR LF. "a\r\nb" gives lines starting at 0
    // and 3, and a break at the very end gives one more empty line.
    if (!p.Wrap) {
      std::size_t start = 0;
      for (;;) {
        std::size_t end = t.find_first_of("\r\n", start);
        if (end == std::string::npos) {
          layout_.push_back({base + start, t.size() - start});
          break;
        }
        layout_.push_back({base + start, end - start});
        start = end + 1;
        if (t[end] == '\r' && start < t.size() && t[start] == '\n') ++start;
      }
    } else if (t.empty()) {
      // The loop below would produce nothing for an empty text, so its one empty line is added
      // here.
      layout_.push_back({base, 0});
    } else {
      std::size_t start = 0;
      while (start < t.size()) {
        if (t.size() - start <= w) {
          layout_.push_back({base + start, t.size() - start});
          break;
        }
        // The last blank that fits, not inside a cross reference.
        std::size_t cut = std::string::npos;
        // The search starts one past the last column, because a blank there isn't shown. With w 5
        // and "hello world" the cut is at 5, the line is "hello", and the next one starts at 6
        // after the blank is skipped.
        for (std::size_t i = start + w; i > start; --i) {
          if (t[i] == ' ' && !InsideCrossRef(base + i)) {
            cut = i;
            break;
          }
        }
        // No usable blank: the line is cut at full width, even inside a word or a cross reference.
        if (cut == std::string::npos) {
          layout_.push_back({base + start, w});
          start += w;
        } else {
          layout_.push_back({base + start, cut - start});
          start = cut;
        }
        while (start < t.size() && t[start] == ' ') ++start;
      }
    }
    base += t.size();
  }
  return layout_;
}

int THelpTopic::NumLines(int width) const { return static_cast<int>(Layout(width).size()); }

std::string THelpTopic::GetLine(int line, int width) const {
  const std::vector<Line>& lines = Layout(width);
  // Callers may ask for lines past the end, as a view taller than its topic does, and get empty
  // text.
  if (line < 0 || static_cast<std::size_t>(line) >= lines.size()) return {};
  return text_.substr(lines[static_cast<std::size_t>(line)].start,
                      lines[static_cast<std::size_t>(line)].length);
}

THelpRefPlace THelpTopic::GetCrossRef(int index, int width) const {
  THelpRefPlace place;
  if (index < 0 || index >= NumCrossRefs()) return place;
  const THelpCrossRef& r = crossRefs_[static_cast<std::size_t>(index)];
  place.Ref = r.Ref;
  const std::vector<Line>& lines = Layout(width);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    bool last = i + 1 == lines.size() || lines[i + 1].start > r.Offset;
    if (r.Offset >= l.start && last) {
      place.Line = static_cast<int>(i);
      place.Column = static_cast<int>(r.Offset - l.start);
      // A reference wider than its line shows on that line only.
      std::size_t room = l.start + l.length > r.Offset ? l.start + l.length - r.Offset : 0;
      place.Length = static_cast<int>(std::min<std::size_t>(r.Length, room));
      break;
    }
  }
  return place;
}

// Load reads the same fields in the same order. Counts and text sizes are 16-bit words, so none
// may exceed 65535.
void THelpTopic::Store(TStream& s) const {
  s.WriteWord(static_cast<std::uint16_t>(paragraphs_.size()));
  for (const THelpParagraph& p : paragraphs_) {
    s.WriteByte(p.Wrap ? 1 : 0);
    s.WriteWord(static_cast<std::uint16_t>(p.Text.size()));
    s.Write(p.Text.data(), p.Text.size());
  }
  s.WriteWord(static_cast<std::uint16_t>(crossRefs_.size()));
  for (const THelpCrossRef& r : crossRefs_) {
    s.WriteWord(r.Ref);
    s.WriteWord(r.Offset);
    s.WriteByte(r.Length);
  }
}

std::unique_ptr<TStreamable> THelpTopic::Load(TStream& s) {
  auto topic = std::make_unique<THelpTopic>();
  std::uint16_t count = s.ReadWord();
  // Ends at the first stream error; the paragraphs read so far stay in the topic.
  for (std::uint16_t i = 0; i < count && s.Status == stOk; ++i) {
    bool wrap = s.ReadByte() != 0;
    std::string text(s.ReadWord(), '\0');
    if (!text.empty()) s.Read(text.data(), text.size());
    topic->AddParagraph(std::move(text), wrap);
  }
  count = s.ReadWord();
  for (std::uint16_t i = 0; i < count && s.Status == stOk; ++i) {
    THelpCrossRef r;
    r.Ref = s.ReadWord();
    r.Offset = s.ReadWord();
    r.Length = s.ReadByte();
    // A reference outside the text would point into nothing; keep it inside.
    std::size_t size = topic->text_.size();
    // Offset is limited first, so that size - r.Offset can't wrap around. With size 100, offset 98
    // and length 5 the length becomes 2.
    if (r.Offset > size) r.Offset = static_cast<std::uint16_t>(size);
    if (r.Offset + r.Length > size) r.Length = static_cast<std::uint8_t>(size - r.Offset);
    topic->AddCrossRef(r);
  }
  return topic;
}

// The 64-bit result leaves room for -1, no such context, beside every 32-bit position.
std::int64_t THelpIndex::Position(std::uint16_t context) const {
  auto it = positions_.find(context);
  return it == positions_.end() ? -1 : static_cast<std::int64_t>(it->second);
}

void THelpIndex::Store(TStream& s) const {
  s.WriteWord(static_cast<std::uint16_t>(positions_.size()));
  for (const auto& [context, position] : positions_) {
    s.WriteWord(context);
    s.WriteLong(position);
  }
}

std::unique_ptr<TStreamable> THelpIndex::Load(TStream& s) {
  auto index = std::make_unique<THelpIndex>();
  std::uint16_t count = s.ReadWord();
  for (std::uint16_t i = 0; i < count && s.Status == stOk; ++i) {
    std::uint16_t context = s.ReadWord();
    std::uint32_t position = s.ReadLong();
    index->Add(context, position);
  }
  return index;
}

std::unique_ptr<THelpTopic> InvalidTopic() {
  auto topic = std::make_unique<THelpTopic>();
  // The leading CR makes the first line empty, as the paragraph isn't wrapped.
  topic->AddParagraph(std::string("\r Zu diesem Thema ist keine Hilfe verfügbar."_cp437), false);
  return topic;
}

void RegisterHelpFile() {
  RegisterType(TStreamRec{kHelpTopicType, &THelpTopic::Load});
  RegisterType(TStreamRec{kHelpIndexType, &THelpIndex::Load});
}

THelpFile::THelpFile(std::unique_ptr<TStream> stream) : stream_(std::move(stream)) {
  TStream& s = *stream_;
  if (s.Status != stOk) return;
  // The header decides whether this is a help file at all: a file that is not one could not be
  // opened as one, which is the caller's question like a missing file.
  constexpr std::int32_t kHeaderSize = 10;
  // The 10 bytes are 4 of magic, 2 of version and 4 of index position.
  std::int32_t size = s.GetSize();
  if (s.Status != stOk) return;
  if (size < kHeaderSize) {
    s.Status = stError;
    return;
  }
  char magic[4] = {};
  s.Read(magic, 4);
  std::uint16_t version = s.ReadWord();
  std::uint32_t indexPos = s.ReadLong();
  if (s.Status != stOk) return;
  if (std::memcmp(magic, kHelpMagic, 4) != 0 || version != kHelpVersion ||
      indexPos >= static_cast<std::uint32_t>(size)) {
    s.Status = stError;
    return;
  }
  s.Seek(static_cast<std::int32_t>(indexPos));
  std::unique_ptr<TStreamable> object = s.Get();
  // An object of another type is dropped and index_ stays empty, which makes GetTopic answer with
  // InvalidTopic.
  if (object && object->StreamType() == kHelpIndexType)
    index_.reset(static_cast<THelpIndex*>(object.release()));
}

// The result is never null: a failed stream, an unknown context or a wrong object type gives the
// InvalidTopic text.
std::unique_ptr<THelpTopic> THelpFile::GetTopic(std::uint16_t context) {
  if (!index_ || stream_->Status != stOk) return InvalidTopic();
  std::int64_t position = index_->Position(context);
  if (position < 0) return InvalidTopic();
  stream_->Seek(static_cast<std::int32_t>(position));
  std::unique_ptr<TStreamable> object = stream_->Get();
  if (!object || object->StreamType() != kHelpTopicType) return InvalidTopic();
  return std::unique_ptr<THelpTopic>(static_cast<THelpTopic*>(object.release()));
}

void WriteHelpFile(TStream& s, const std::vector<THelpFileEntry>& entries) {
  s.Write(kHelpMagic, 4);
  s.WriteWord(kHelpVersion);
  std::int32_t indexSlot = s.GetPos();
  // Holds the place of the index position, which is known only after the topics are written.
  s.WriteLong(0);
  THelpIndex index;
  for (const THelpFileEntry& e : entries) {
    std::uint32_t position = static_cast<std::uint32_t>(s.GetPos());
    s.Put(&e.Topic);
    // A topic is stored once, and all its contexts lead to the same position.
    for (std::uint16_t context : e.Contexts) index.Add(context, position);
  }
  std::uint32_t indexPos = static_cast<std::uint32_t>(s.GetPos());
  s.Put(&index);
  s.Seek(indexSlot);
  s.WriteLong(indexPos);
}

}  // namespace tui
