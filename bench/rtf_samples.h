/*
 * Builds RTF text in memory from a fixed word list, with no file access and no clock or system
 * randomness, so a given size gives the same bytes on every run. Both generators write a header,
 * then append whole paragraphs until the target size is reached, then close the outermost group.
 * The text comes from one small pseudo-random generator whose state sits in the calling function
 * and is handed on by reference, so adding, removing or reordering a call changes all the text
 * after it.
 */
#pragma once
// Large RTF files of two kinds, generated: a word processor's (a control word salad around every run,
// revision ids, a stylesheet, tables) and a document converter's (lean groups per paragraph).
#include <QByteArray>

namespace rtfsamples {

inline const char *const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
                                     "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore",
                                     "magna", "aliqua", "caf\\'e9", "na\\'efve", "\\u8364\\'80uro", "r\\'e9sum\\'e9"};

// Advances the caller's seed once per word, so successive calls continue one sequence instead of
// repeating the same words. Zero words gives an empty array and leaves the seed alone.
inline QByteArray sentence(unsigned &seed, int words)
{
    QByteArray s;
    for (int i = 0; i < words; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition; a signed seed would overflow here.
        seed = seed * 1103515245u + 12345u;
        if (i)
            s += ' ';
        // The low bits of such a generator repeat after short periods, so the upper half picks the
        // word. From seed 1 the next state is 1103527590, shifted 16838, and modulo 23 words that
        // is 2: "dolor".
        s += kWords[(seed >> 16) % (sizeof kWords / sizeof *kWords)];
    }
    return s;
}

// kept: with what the reader keeps without showing it (bookmarks, fields, footnotes, section breaks with
// headers and footers).
inline QByteArray wordProcessorRtf(qsizetype target, bool kept = false)
{
    QByteArray out = "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505\\stshfloch31506"
                     "\\stshfhich31506\\stshfbi31507\\deflang1033\\deflangfe1033\\themelang1033"
                     "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
                     "{\\f1\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}"
                     "{\\f37\\fbidi \\fswiss\\fcharset0\\fprq2 Calibri;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"
                     "{\\stylesheet{\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto"
                     "\\adjustright\\rin0\\lin0\\itap0 \\rtlch\\fcs1 \\af31507\\afs22\\alang1025 \\ltrch\\fcs0 \\f31506\\fs22"
                     "\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \\snext0 \\sqformat \\spriority0 Normal;}"
                     "{\\s1\\ql \\li0\\ri0\\sb240\\keepn\\widctlpar\\outlinelevel0 \\b\\fs32 \\sbasedon0 \\snext0 heading 1;}}"
                     "{\\*\\rsidtbl \\rsid1328\\rsid467543}{\\*\\generator Microsoft Word 11.0.0;}"
                     "{\\info{\\title Benchmark}{\\author Bench}}\\paperw12240\\paperh15840\\margl1440\\margr1440\n";
    unsigned seed = 1;
    int para = 0;
    // Size is checked between paragraphs, so the result overshoots the target by up to one round
    // but no group is ever cut. A target below the header's size gives an empty document.
    while (out.size() < target) {
        ++para;
        if (para % 40 == 0) {
            for (int r = 0; r < 3; ++r) {
                // \cellx gives a cell's right edge in twips: from -108 to 3008 and from 3008 to
                // 6124, both 3116 wide as \clwWidth says. The number of edges must match the cells
                // written below.
                out += "\\trowd \\irow0\\irowband0\\ltrrow\\ts11\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 "
                       "\\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\cltxlrtb\\clftsWidth3\\clwWidth3116 \\cellx3008"
                       "\\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\cltxlrtb\\clftsWidth3\\clwWidth3116 \\cellx6124\n";
                for (int c = 0; c < 2; ++c) {
                    out += "\\pard \\ltrpar\\ql \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\aspalpha\\aspnum\\faauto"
                           "\\adjustright\\rin0\\lin0 {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid467543 ";
                    out += sentence(seed, 4);
                    out += "}{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid467543 \\cell }\n";
                }
                // The row definition comes a second time before \row, so a reader has to cope with
                // meeting it twice per row.
                out += "\\pard \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\intbl\\wrapdefault{\\rtlch\\fcs1 "
                       "\\af31507 \\ltrch\\fcs0 \\insrsid467543 \\trowd \\irow0\\ts11\\trgaph108\\trleft-108\\cellx3008"
                       "\\cellx6124\\row }\n";
            }
        }
        // \pard also clears \intbl, without which a paragraph after a table would still belong to
        // it.
        out += "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\aspnum"
               "\\faauto\\adjustright\\rin0\\lin0\\itap0\\pararsid1328 \\rtlch\\fcs1 \\af31507\\afs22\\alang1025 "
               "\\ltrch\\fcs0 \\f31506\\fs22\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 ";
        if (kept) {
            // A bookmark on every paragraph, a link with a tip on every fifth, a footnote on every tenth.
            out += "{\\*\\bkmkstart _Toc" + QByteArray::number(para) + "}{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328 "
                   + sentence(seed, 2) + "}{\\*\\bkmkend _Toc" + QByteArray::number(para) + "}";
            // Four backslashes here become two in the RTF, an escaped backslash, so the field
            // instruction itself reads \o "tip".
            if (para % 5 == 0)
                out += "{\\field{\\*\\fldinst {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328  HYPERLINK \"http://example.org/"
                       + QByteArray::number(para) + "\" \\\\o \"tip\" }}{\\fldrslt {\\rtlch\\fcs1 \\ul\\cf2 " + sentence(seed, 3) + "}}}";
            // The note sits inside the superscript run of its reference mark, hence the
            // \pard\plain at its start. \chftn appears twice: the mark in the body and the one in
            // the note.
            if (para % 10 == 0)
                out += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\cs17\\super\\insrsid1328 \\chftn {\\footnote \\ltrpar \\pard\\plain "
                       "\\ltrpar\\s15\\ql \\li0\\ri0\\widctlpar\\rtlch\\fcs1 \\af31507\\afs20 \\ltrch\\fcs0 \\f31506\\fs20 {\\rtlch\\fcs1 "
                       "\\af31507 \\ltrch\\fcs0 \\cs17\\super\\insrsid1328 \\chftn }{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328  "
                       + sentence(seed, 12) + "}}}";
        }
        for (int run = 0; run < 6; ++run) {
            out += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 ";
            // Runs 1 and 4 are bold and blue, 2 and 5 italic and underlined, 0 and 3 plain. No
            // space is needed after these words because the next backslash ends them.
            out += run % 3 == 1 ? "\\b\\cf2" : run % 3 == 2 ? "\\i\\ul" : "";
            out += "\\insrsid1328\\charrsid467543 ";
            out += sentence(seed, 9);
            // The space is text: it keeps the last word of this run apart from the first of the
            // next.
            out += " }";
        }
        // \sect takes the place of \par here, and the header and footer after \sectd belong to the
        // section that follows. Paragraph 200 gives "Chapter 1".
        if (kept && para % 200 == 0)
            out += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328 \\sect }\\sectd \\ltrsect\\sbkpage\\linex0\\endnhere"
                   "\\sectlinegrid360\\sectdefaultcl\\sftnbj {\\headerr \\ltrpar \\pard\\plain \\ltrpar\\s16\\ql \\li0\\ri0"
                   "\\widctlpar\\tqc\\tx4680\\tqr\\tx9360 {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328 Chapter "
                   + QByteArray::number(para / 200) + "\\par }}{\\footerr \\ltrpar \\pard\\plain \\ltrpar\\s17\\qc {\\field{\\*\\fldinst "
                   "{\\rtlch\\fcs1 \\af31507 PAGE }}{\\fldrslt {\\rtlch\\fcs1 \\af31507 1}}}\\par }}\n";
        else
            out += "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328 \\par }\n";
    }
    out += "}";
    return out;
}

inline QByteArray converterRtf(qsizetype target)
{
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}\n"
                     "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n\\widowctrl\\hyphauto\n";
    unsigned seed = 7;
    int para = 0;
    while (out.size() < target) {
        ++para;
        // The paragraph's settings live in its own group, so the closing brace drops them and
        // nothing carries over.
        out += "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 ";
        out += sentence(seed, 20);
        out += " {\\b ";
        out += sentence(seed, 3);
        out += "} ";
        out += sentence(seed, 20);
        out += " {\\i ";
        out += sentence(seed, 2);
        out += "} {\\f1 code}.\\par}\n";
        // A hanging indent: the first line starts at 360 - 360 = 0 with the bullet, and the tab
        // moves to 360, where wrapped lines begin. The later \sa180 replaces \sa0, since the value
        // in force at \par counts.
        if (para % 10 == 0)
            out += "{\\pard \\ql \\f0 \\sa0 \\li360 \\fi-360 \\bullet \\tx360\\tab item " + sentence(seed, 6) + "\\sa180\\par}\n";
    }
    out += "}\n";
    return out;
}

} // namespace rtfsamples
