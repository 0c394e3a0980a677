/*
 * Turns a typed name or #N into a pointer to one of the caller's entries, or into one line saying
 * why there is none. LookUpName decides the outcome, LookUpEntry words it, and FindEntry adds the
 * report through FailWith. The pointer leads into the caller's span, so it is good only as long as
 * those entries stay in place.
 */
#include "entry_lookup.h"

#include "cli_text.h"
#include "locale_text.h"

namespace cli {

// Every way a typed name can miss is said in its own words: the tool names the numbers there
// are, or the entries a "?" fits.
const zelmo::Entry* LookUpEntry(std::span<const zelmo::Entry> entries, const std::string& typed,
                                const std::string& containerGiven, std::string* problem) {
  // The character set matters because a typed "?" may stand for a character this locale could not
  // show.
  const NameLookup found = LookUpName(entries, typed, OutputCharset());
  using enum NameLookup::Outcome;
  switch (found.outcome) {
    case Found:
      return &entries[found.index];
    case NotFound:
      *problem = StatusLine(zelmo::Error::EntryNotFound, typed) + " (" + containerGiven + ")";
      break;
    case NoSuchNumber:
      *problem = "Eintrag " + typed + " gibt es nicht in " + containerGiven + " (Nummern 1 bis " +
                 Number(entries.size()) + ").";
      break;
    case NoCp437Form:
      *problem = "Name " + typed +
                 " hat ein Zeichen, das kein gespeicherter Name enthalten kann; nicht in " +
                 containerGiven + ".";
      break;
    case Ambiguous: {
      std::string numbers;
      for (std::uint16_t n : found.candidates)
        numbers += (numbers.empty() ? "#" : ", #") + Number(n);
      *problem = "Name " + typed + " passt in " + containerGiven + " auf mehrere Einträge (" +
                 numbers + "); einen davon mit #N nennen.";
      break;
    }
  }
  // Reached by each outcome but Found; *problem is written by then, whereas Found leaves it
  // untouched.
  return nullptr;
}

const zelmo::Entry* FindEntry(std::span<const zelmo::Entry> entries, const std::string& typed,
                              const std::string& containerGiven) {
  std::string problem;
  const zelmo::Entry* found = LookUpEntry(entries, typed, containerGiven, &problem);
  if (found == nullptr) FailWith(problem);
  return found;
}

}  // namespace cli
