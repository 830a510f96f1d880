#!/usr/bin/env python3
"""Fails when a text the user reads is handed to Qt or to the editor's boxes without translation.

    check_texts.py <source folder>

A line that calls one of the user-facing functions below (a setter of a caption, title, tooltip, status or
accessible text; a widget made with its caption; a message box or error; a dialog's title) may not pass it a
string literal that holds a letter, bare or through QStringLiteral, QLatin1String or QString::fromUtf8:
such a text goes through tr(), QCoreApplication::translate() or a QT_TRANSLATE_NOOP table. Literals
without a letter (": ", "\\r\\n", "...") are punctuation, not text. Only the line of the call is read, so
arguments on the lines after it are not checked.
"""
import os
import re
import sys

CALLS = (
    # setters and adders of something shown
    "setText", "setWindowTitle", "setToolTip", "setStatusTip", "setWhatsThis", "setPlaceholderText",
    "setLabelText", "setAccessibleName", "setAccessibleDescription", "setTitle", "setDialogTitle",
    "addAction", "addMenu", "addTab", "addRow", "addItem", "addItems", "showMessage",
    # widgets made with their caption
    "QLabel", "QPushButton", "QCheckBox", "QRadioButton", "QGroupBox", "QToolBar", "QDockWidget", "QMenu",
    # the editor's boxes and errors
    "ShowMessageBox", "AskYesNo", "refuse", "ask", "AppError", "Stop",
    # Qt's boxes
    "information", "warning", "critical", "question", "QMessageBox",
)
CALL = re.compile(r"(?<![A-Za-z0-9_])(?:%s)\s*[({]" % "|".join(CALLS))
# Ways of making a QString of a literal that translate nothing.
WRAPS = ("QStringLiteral", "QLatin1String", "QLatin1StringView", "QString::fromUtf8", "QString::fromLatin1",
         "QString")
WRAP_BEFORE = re.compile(r"(?<![A-Za-z0-9_:])(?:%s)\s*$" % "|".join(re.escape(w) for w in WRAPS))


def arguments_texts(code, start):
    """The literals with a letter that are direct arguments of the call whose bracket opens at start: bare,
    wrapped, joined with + or chosen with ?:, but not those inside a further call such as tr(), an icon's
    name or an object's name given to another function."""
    found = []
    frames = []  # for each open bracket: whether it is a wrap's, which does not count as a call
    i = start
    while i < len(code):
        c = code[i]
        if c in "({":
            frames.append(bool(WRAP_BEFORE.search(code[start:i])))
        elif c in ")}":
            frames.pop()
            if not frames:
                break
        elif c == "'":
            m = re.match(r"'(?:[^'\\]|\\.)*'", code[i:])
            i += len(m.group(0)) if m else 1
            continue
        elif c == '"':
            m = re.match(r'"(?:[^"\\]|\\.)*"', code[i:])
            literal = m.group(0) if m else code[i:]
            depth = sum(1 for wrap in frames if not wrap)
            plain = re.sub(r"\\[rnt]", "", literal)
            if depth == 1 and re.search(r"[A-Za-z]", plain):
                found.append(literal)
            i += len(literal)
            continue
        i += 1
    return found


def without_comment(line):
    """The line up to a // comment that is not inside a literal."""
    for m in re.finditer(r'"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\'|//', line):
        if m.group(0) == "//":
            return line[:m.start()]
    return line


def untranslated_texts(line):
    """The untranslated literals with a letter that the line hands to a user-facing call."""
    code = without_comment(line)
    found = []
    for call in CALL.finditer(code):
        found += arguments_texts(code, call.end() - 1)
    return found


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: check_texts.py <source folder>")
    root = sys.argv[1]
    count = 0
    for folder, dirs, files in sorted(os.walk(root)):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    for text in untranslated_texts(line):
                        print("%s:%d: %s is not translated" % (os.path.relpath(path, root), number, text))
                        count += 1
    if count:
        print("%d text(s) the user reads are not translated" % count, flush=True)
        sys.exit(1)


if __name__ == "__main__":
    main()
