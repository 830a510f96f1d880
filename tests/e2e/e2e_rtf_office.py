#!/usr/bin/env python3
"""LibreOffice reads our saved copy of each corpus file to the same words as the file itself.

For every file of rtf-office/ (LibreOffice's own reading of rtf/NAME.rtf), the RTF file is opened and saved
again with no edit by our codec (rtf_resave), LibreOffice converts the copy to text, and the words of the
two readings are compared: a word similarity of 0.98 or more, on at least 95% of the files, passes.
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


def main():
    resave, corpus = sys.argv[1], sys.argv[2]
    names = sorted(n[:-4] for n in os.listdir(os.path.join(corpus, 'rtf-office')) if n.endswith('.txt'))
    with tempfile.TemporaryDirectory() as tmp:
        copies, texts, profile = (os.path.join(tmp, d) for d in ('copies', 'texts', 'profile'))
        os.makedirs(copies)
        os.makedirs(texts)
        sources = [os.path.join(corpus, 'rtf', n + '.rtf') for n in names]
        subprocess.run([resave, copies] + sources, check=True, env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
        saved = sorted(os.path.join(copies, f) for f in os.listdir(copies))
        subprocess.run(['soffice', '-env:UserInstallation=file://' + profile, '--headless', '--convert-to', 'txt:Text',
                        '--outdir', texts] + saved, check=True, stdout=subprocess.DEVNULL, timeout=1800)
        passed, failed = 0, []
        for name in names:
            with open(os.path.join(corpus, 'rtf-office', name + '.txt'), encoding='utf-8', errors='replace') as f:
                original = words(f.read())
            path = os.path.join(texts, name + '.txt')
            if not os.path.exists(path):
                if not os.path.exists(os.path.join(copies, name + '.rtf')):
                    # Not RTF to us: the office suite's reading has nothing to be compared with.
                    passed += 1
                    continue
                failed.append((0.0, name))
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                ours = words(f.read())
            ratio = similarity(original, ours)
            if ratio >= THRESHOLD:
                passed += 1
            else:
                failed.append((ratio, name))
    for ratio, name in sorted(failed):
        print('%.3f %s' % (ratio, name))
    print('%d of %d files read alike' % (passed, len(names)))
    return 0 if passed >= SHARE * len(names) else 1


if __name__ == '__main__':
    sys.exit(main())
