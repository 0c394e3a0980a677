#!/usr/bin/env python3
"""Holds libzelmo.a to what zelmo.h promises an application: the library of the format alone.

- Every symbol it defines for the linker is the API's (zelmo::, zelmo_...), its internal
  namespace's (zelmo::internal::) or an instance of the standard library's templates: no
  name of its own can clash with an application's.
- It neither defines nor calls the programs' run-time: no terminal, signal or command
  interpreter code, no DOS layer, no ErrorNumber.
- It keeps no state: no static initialiser runs code, and no object lies in writable memory.

Usage: library_archive_check.py LIBZELMO.a   (exit status 0 when all holds, 1 with the findings)
"""
import re
import subprocess
import sys

# The first component of a mangled name's scope, as the Itanium ABI writes it.
ALLOWED_SCOPES = re.compile(r"^(5zelmo|\d+zelmo_\w*|St|Sa|Sb|Ss|Si|So|Sd|9__gnu_cxx)")
# Calls into what only a program may do with its process.
RUNTIME_CALLS = {
    "sigaction", "signal", "raise", "sigprocmask", "kill", "killpg",
    "tcgetattr", "tcsetattr", "isatty", "ioctl",
    "fork", "vfork", "execv", "execvp", "execve", "posix_spawn", "posix_spawnp", "waitpid",
    "exit", "_exit", "abort_handler", "setlocale",
}
RUNTIME_WORDS = re.compile(r"\b(dos|cli|project|editor|tui)::|ErrorNumber|Console|Interpreter|Keyboard")
# Read-only after relocation (.data.rel.ro: vtables, tables of string views) is no state.
WRITABLE = re.compile(r"^\.(bss|tbss|tdata|data)(?!\.rel\.ro)(\.|$)")


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def scope_allowed(mangled):
    name = mangled
    if name.startswith("_Z"):
        name = name[2:]
    else:
        return name.startswith("zelmo_") or name.startswith("DW.ref.")
    # The type information of a compound type (a function's, a pointer's, as the sanitizers
    # of clang ask for them) names no entity of its own: weak, and the same in every library.
    if re.match(r"^T[IS][FPRKAOMD]", name):
        return True
    # Local entities, special names and the qualifiers of members come before the scope.
    name = re.sub(r"^(Z|T[VISH]|GV|GR|Th\d+_|Tv\d+_\d+_|TC)+", "", name)
    if name.startswith("N"):
        name = re.sub(r"^N[rVKRO]*", "", name)
        return bool(ALLOWED_SCOPES.match(name))
    # An unscoped name: the standard library's own (St...) or an operator's (new, delete).
    return bool(re.match(r"^(St|Sa|Ss|nw|na|dl|da)", name))


def sanitizer(name):
    # What the sanitizers and the compiler add to each object: their own names, and the
    # source locations clang's undefined-behaviour checks keep (writable, unnamed).
    return name.startswith(("__asan", "__odr_asan", "___asan", "__ubsan", "__sancov", "asan.",
                            "__unnamed_", "__clang_call_terminate"))


def main():
    archive = sys.argv[1]
    findings = []
    for line in run("nm", "--defined-only", "-g", archive).splitlines():
        parts = line.split()
        if len(parts) != 3 or sanitizer(parts[2]):
            continue
        if not scope_allowed(parts[2]):
            findings.append("defines a name outside zelmo: " + parts[2])
    demangled = run("nm", "-C", archive)
    for line in run("nm", "-u", archive).splitlines():
        parts = line.split()
        if len(parts) != 2:
            continue
        symbol = parts[1].split("@")[0]
        if symbol in RUNTIME_CALLS:
            findings.append("calls the programs' run-time: " + symbol)
    for line in demangled.splitlines():
        if RUNTIME_WORDS.search(line):
            findings.append("holds run-time code: " + line.strip())
        if "_GLOBAL__sub_I_" in line:
            findings.append("runs a static initialiser: " + line.strip())
    for line in run("objdump", "-t", archive).splitlines():
        fields = line.split()
        # value flags... section size name: an object (O) in writable memory is state.
        if len(fields) < 5 or " O " not in line:
            continue
        section = next((f for f in fields if f.startswith(".")), "")
        name = fields[-1]
        if WRITABLE.match(section) and not sanitizer(name) and not name.startswith("DW.ref."):
            findings.append("keeps state in " + section + ": " + name)
    members = run("ar", "t", archive).split()
    if not members:
        findings.append("the archive has no members")
    for member in members:
        if re.search(r"console|keyboard|interpreter|process_guard|scratch_files|error_report|dos_file", member):
            findings.append("links a unit of the programs: " + member)
    for finding in sorted(set(findings)):
        print(finding)
    print(f"{archive}: {len(members)} members, {'FAILED' if findings else 'only the format'}")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
