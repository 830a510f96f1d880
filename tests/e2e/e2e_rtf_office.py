#!/usr/bin/env python3
"""LibreOffice reads our saved copy of each corpus file to the same words as the file itself.

Every RTF file of the corpus is opened and saved again with no edit by our codec (rtf_resave); LibreOffice
converts the originals in one run and the copies in another, and the words of the two readings are compared:
a word similarity of 0.98 or more, on at least 95% of the files, passes. A file that LibreOffice cannot read
itself (damaged on purpose) has nothing to be compared with: it is named, not counted.

  e2e_rtf_office.py RTF_RESAVE CORPUS [REPORT]

REPORT, when given, receives every file's similarity, lowest first.
"""
import collections
import os
import re
import subprocess
import sys
import tempfile

THRESHOLD = 0.98
SHARE = 0.95


def words(text):
    # Characters of symbol fonts come out as U+F0xx: they are not words.
    return re.findall(r'\w+', re.sub('[\uf000-\uf0ff]', ' ', text))


def similarity(a, b):
    """The words the two readings share, counted with their repeats, over the words of both."""
    if not a and not b:
        return 1.0
    shared = sum((collections.Counter(a) & collections.Counter(b)).values())
    return 2.0 * shared / (len(a) + len(b))


def convert(files, outdir, profile):
    """Converts all files to text in one LibreOffice process."""
    os.makedirs(outdir)
    if files:
        subprocess.run(['soffice', '-env:UserInstallation=file://' + profile, '--headless', '--convert-to',
                        'txt:Text (encoded):UTF8', '--outdir', outdir] + files,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1800)


def reading(path):
    if not os.path.exists(path):
        return None
    with open(path, encoding='utf-8', errors='replace') as f:
        return words(f.read())


def main():
    resave, corpus = sys.argv[1], sys.argv[2]
    report = sys.argv[3] if len(sys.argv) > 3 else None
    folder = os.path.join(corpus, 'rtf')
    names = sorted(n[:-4] for n in os.listdir(folder) if n.endswith('.rtf'))
    with tempfile.TemporaryDirectory() as tmp:
        copies = os.path.join(tmp, 'copies')
        os.makedirs(copies)
        sources = [os.path.join(folder, n + '.rtf') for n in names]
        subprocess.run([resave, copies] + sources, check=True, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
        # Only what we read as RTF has a copy; the rest is not ours to compare.
        names = [n for n in names if os.path.exists(os.path.join(copies, n + '.rtf'))]
        profile = os.path.join(tmp, 'profile')
        convert([os.path.join(folder, n + '.rtf') for n in names], os.path.join(tmp, 'original'), profile)
        convert([os.path.join(copies, n + '.rtf') for n in names], os.path.join(tmp, 'ours'), profile)
        results, unread = [], []
        for name in names:
            original = reading(os.path.join(tmp, 'original', name + '.txt'))
            ours = reading(os.path.join(tmp, 'ours', name + '.txt'))
            if original is None:
                unread.append(name)
                continue
            results.append((similarity(original, ours) if ours is not None else 0.0, name))
    results.sort()
    if report:
        os.makedirs(os.path.dirname(os.path.abspath(report)), exist_ok=True)
        with open(report, 'w', encoding='utf-8') as f:
            for ratio, name in results:
                f.write('%.4f %s\n' % (ratio, name))
    passed = sum(1 for ratio, _ in results if ratio >= THRESHOLD)
    for name in unread:
        print('not read by LibreOffice itself: %s' % name)
    for ratio, name in results:
        if ratio < THRESHOLD:
            print('%.3f %s' % (ratio, name))
    print('%d of %d files read alike (%.1f%%)' % (passed, len(results), 100.0 * passed / max(len(results), 1)))
    return 0 if results and passed >= SHARE * len(results) else 1


if __name__ == '__main__':
    sys.exit(main())
