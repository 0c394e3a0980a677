// The Debian packages Packaging.Build made, and what dpkg-deb says of them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace packaging_test {

inline const std::vector<std::string> kPackages = {"libzelmo1", "libzelmo-dev", "zelmo",
                                                   "zelmoedit", "python3-zelmo"};

// The .deb file of a package in the build's folder, or empty when there is none.
std::string DebFile(const std::string& package);
// The paths a package holds (files and links, not folders), as "/usr/bin/zelmo".
std::vector<std::string> PackageFiles(const std::string& deb);
// A field of a package's control file.
std::string ControlField(const std::string& deb, const std::string& field);

}  // namespace packaging_test
