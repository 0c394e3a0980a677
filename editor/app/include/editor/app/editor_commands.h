// The editor's commands and help contexts. Commands below 256 can be disabled by the
// framework; the project commands rely on that.
#pragma once

#include <cstdint>

#include "tui/core/commands.h"

namespace editor {

inline constexpr std::uint16_t cmBuildProject = 100;
inline constexpr std::uint16_t cmNewProject = 101;
inline constexpr std::uint16_t cmOpenProject = 102;
inline constexpr std::uint16_t cmEditProject = 103;
inline constexpr std::uint16_t cmCloseProject = 104;
// Used by the edit dialog.
inline constexpr std::uint16_t cmAddFile = 105;
inline constexpr std::uint16_t cmRemoveFile = 106;
inline constexpr std::uint16_t cmHelpContents = 110;
inline constexpr std::uint16_t cmHelpIndex = 111;
inline constexpr std::uint16_t cmAbout = 112;

// Enabled only while a project is open.
inline const tui::TCommandSet ProjectCommands{cmBuildProject, cmEditProject, cmCloseProject};

inline constexpr std::uint16_t hcProjectMenu = 5000;
inline constexpr std::uint16_t hcBuildProject = 5001;
inline constexpr std::uint16_t hcNewProject = 5002;
inline constexpr std::uint16_t hcOpenProject = 5004;
inline constexpr std::uint16_t hcEditProject = 5005;
inline constexpr std::uint16_t hcCloseProject = 5006;
inline constexpr std::uint16_t hcQuit = 5007;
inline constexpr std::uint16_t hcHelpMenu = 5009;
inline constexpr std::uint16_t hcHelpContents = 5010;
inline constexpr std::uint16_t hcHelpIndex = 5011;
inline constexpr std::uint16_t hcAbout = 5012;
inline constexpr std::uint16_t hcContentsTopic = 5013;
inline constexpr std::uint16_t hcIndexTopic = 5014;

// Status line definitions switch here: below it the plain line, from it on the menu line
// with its hint.
inline constexpr std::uint16_t kFirstMenuContext = 5000;

// The editor's own input history: the names typed into "Neues Projekt erstellen".
inline constexpr std::uint8_t kNewProjectHistory = 100;
// The file dialog's history of "Projekt öffnen".
inline constexpr std::uint8_t kOpenProjectHistory = 1;

}  // namespace editor
