#include "container/error_table.h"

#include <algorithm>

#include "doscore/cp437.h"
#include "doscore/io_code.h"

namespace zelmo::internal::container {

using namespace doscore::literals;

// The DOS codes of an errno are the same numbers.
static_assert(Code(Error::FileNotFound) == doscore::kFileNotFound &&
              Code(Error::PathNotFound) == doscore::kPathNotFound &&
              Code(Error::TooManyOpenFiles) == doscore::kTooManyOpenFiles &&
              Code(Error::AccessDenied) == doscore::kAccessDenied &&
              Code(Error::InvalidAccessCode) == doscore::kInvalidAccessCode &&
              Code(Error::InvalidDrive) == doscore::kInvalidDrive &&
              Code(Error::CannotRemoveCurrentDir) == doscore::kCannotRemoveCurrentDir &&
              Code(Error::NotSameDevice) == doscore::kNotSameDevice &&
              Code(Error::NoMoreFiles) == doscore::kNoMoreFiles &&
              Code(Error::DiskReadError) == doscore::kDiskReadError &&
              Code(Error::DiskWriteError) == doscore::kDiskWriteError &&
              Code(Error::FileNotAssigned) == doscore::kFileNotAssigned &&
              Code(Error::FileNotOpen) == doscore::kFileNotOpen &&
              Code(Error::FileNotOpenForInput) == doscore::kFileNotOpenForInput &&
              Code(Error::FileNotOpenForOutput) == doscore::kFileNotOpenForOutput &&
              Code(Error::InvalidNumericFormat) == doscore::kInvalidNumericFormat);

namespace {

using enum Error;
using enum ErrorOwner;
using enum DetailShape;

constexpr ErrorTableEntry kTable[] = {
    {Ok, Standard, None, "Es liegt kein Fehler vor, alles OK.", ""},
    {FileNotFound, Standard, NameExt, "Datei ", "nicht gefunden."},
    {PathNotFound, Standard, Folder, "Pfad ", "nicht gefunden."},
    {TooManyOpenFiles, Standard, None, "Zu viele offene Dateien.", ""},
    {AccessDenied, Standard, None, "Dateizugriff verweigert.", ""},
    {InvalidAccessCode, Standard, None, "Ungültiger Zugriffscode."_cp437, ""},
    {InvalidDrive, Standard, None, "Ungültiges Laufwerk."_cp437, ""},
    {CannotRemoveCurrentDir, Standard, None,
     "Aktuelles Verzeichnis kann nicht gelöscht werden."_cp437, ""},
    {NotSameDevice, Standard, None, "Umbenennen über Laufwerke hinweg nicht erlaubt."_cp437, ""},
    {NoMoreFiles, Standard, None, "Keine weiteren Dateien.", ""},
    {DiskReadError, Standard, None, "Fehler beim Lesen von Diskette/Festplatte.", ""},
    {DiskWriteError, Standard, None, "Fehler beim Schreiben auf Diskette/Festplatte.", ""},
    {FileNotAssigned, Standard, None, "Datei-Variable ist keiner Datei zugeordnet.", ""},
    {FileNotOpen, Standard, Whole, "Datei ", "nicht geöffnet."_cp437},
    {FileNotOpenForInput, Standard, Whole, "Datei ",
     "wurde nicht für Leseoperationen geöffnet."_cp437},
    {FileNotOpenForOutput, Standard, Whole, "Datei ",
     "wurde nicht für Schreibeoperationen geöffnet."_cp437},
    {InvalidNumericFormat, Standard, None, "Ungültiges numerisches Format."_cp437, ""},
    {NotKeyFormat, KeyFile, Whole, "Datei ", "hat nicht das KEY-Format."},
    {NotDatFormat, DatFile, Whole, "Datei ", "hat nicht das DAT-Format."},
    {Truncated, Api, Whole, "Datei ", "ist unvollständig."_cp437},
    {DamagedDirectory, Api, Whole, "Datei ", "hat ein beschädigtes Verzeichnis."_cp437},
    {DamagedSubHead, Api, Whole, "Datei ",
     "hat einen beschädigten Kopf einer gepackten Datei."_cp437},
    {EntryNotFound, Api, Whole, "Datei ", "ist nicht im Container."},
    {InvalidName, Api, Whole, "Name ", "ist kein gültiger DOS-Dateiname."_cp437},
    {TooManyFiles, Api, None, "Zu viele Dateien (höchstens 999)."_cp437, ""},
    {TooLarge, Api, Whole, "Datei ",
     "würde 2 GiB (2147483648 Bytes) erreichen, die Grenze des Formats."_cp437},
    {InvalidArgument, Api, None, "Ungültiger Parameter."_cp437, ""},
    {OutOfMemory, Api, None, "Nicht genug Speicher.", ""},
    {DuplicateName, Api, Whole, "Name ",
     "steht zweimal im Container (Groß- und Kleinschreibung von a-z gleich)."_cp437},
    {Cancelled, Api, Whole, "Schreiben von ", "abgebrochen."},
    {KeyboardController, Keyboard, None, "Fehler beim Zugriff auf Tastaturkontroller.", ""},
};

}  // namespace

std::span<const ErrorTableEntry> ErrorTable() { return kTable; }

// Returns null for a number without a row. The pointer refers to the constant table, so it stays
// valid and must not be freed.
const ErrorTableEntry* FindErrorEntry(int code) {
  const auto* it = std::find_if(std::begin(kTable), std::end(kTable),
                                [code](const ErrorTableEntry& e) { return Code(e.code) == code; });
  return it == std::end(kTable) ? nullptr : it;
}

// Also true for 0, because Ok has a row of its own.
bool IsKnownError(int code) { return FindErrorEntry(code) != nullptr; }

}  // namespace zelmo::internal::container
