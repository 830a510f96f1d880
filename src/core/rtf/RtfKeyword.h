#pragma once

#include <cstdint>
#include <string_view>

namespace rtf {

// The control words the reader acts on. Anything else is ignored, and skipped with its group when it
// follows \*.
enum class Kw : std::uint16_t {
    Unknown,
    // Destinations read for their content or structure.
    Rtf, FontTable, ColorTable, StyleSheet, Info, Title, Author, Pict, Field, FldInst, FldRslt, ListTable,
    List, ListLevel, ListOverrideTable, ListOverride, Pn, ShpPict, Object, Result, Upr, Ud, NestTableProps,
    LevelText, Generator,
    // Destinations whose text is not part of the document.
    SkipDest,
    // Document.
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff,
    // Font table.
    FCharset, Cpg,
    // Colour table.
    Red, Green, Blue,
    // Stylesheet.
    S, Cs, Ds, Ts, SBasedOn, SNext,
    // Character formatting.
    Plain, B, I, Ul, UlD, UlDash, UlDashD, UlDashDD, UlDb, UlW, UlWave, UlTh, UlNone, Strike, StrikeD, Fs, F,
    Cf, Cb, Highlight, ChCbPat, Super, Sub, NoSuperSub, Up, Dn, Caps, SCaps, V,
    // Paragraph formatting.
    Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, Tx, Tb, Tqr, Tqc, TqDec, InTbl, Itap, Ls, Ilvl,
    PageBb,
    // Breaks and special characters.
    Par, Line, Tab, Page, Sect, EmDash, EnDash, Bullet, LQuote, RQuote, LDblQuote, RDblQuote, EmSpace,
    EnSpace, QmSpace, Zwj, Zwnj, LtrMark, RtlMark, U, Uc, Chpgn,
    // Tables.
    TRowD, CellX, Cell, Row, NestCell, NestRow, TrLeft,
    // Lists.
    ListId, LevelNfc, LevelNfcN, LevelStartAt, PnLvlBlt, PnLvlBody, PnLvlCont, PnLvl, PnDec, PnUcRm,
    PnLcRm, PnUcLtr, PnLcLtr, PnStart, PnTxtA, PnTxtB,
    // Pictures.
    PngBlip, JpegBlip, DiBitmap, WBitmap, WMetafile, EmfBlip, MacPict, PmMetafile, PicW, PicH, PicWGoal,
    PicHGoal, PicScaleX, PicScaleY, WBmBitsPixel, WBmPlanes, WBmWidthBytes, PicBpp,
};

Kw lookupKeyword(std::string_view name);

} // namespace rtf
