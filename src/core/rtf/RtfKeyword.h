#pragma once

#include <cstdint>
#include <string_view>

namespace rtf {

// The control words the reader acts on. Anything else is ignored, and skipped with its group when it
// follows \*; a group skipped in the text or before it is kept (see RtfKept.h), unless it is one that
// the writer makes again itself.
enum class Kw : std::uint16_t {
    Unknown,
    // Destinations read for their content or structure.
    Rtf, FontTable, ColorTable, StyleSheet, Info, Title, Author, Pict, Field, FldInst, FldRslt, ListTable,
    List, ListLevel, ListOverrideTable, ListOverride, Pn, ShpPict, Object, Result, Upr, Ud, NestTableProps,
    LevelText, Generator,
    // Destinations whose text is not part of the document: kept as they stand, a footnote beside its
    // reference mark; and those that the writer makes anew, dropped.
    SkipDest, Footnote, DropDest, Shp,
    // Characters that show what the editor does not have (page numbers, dates, annotation marks): kept
    // as they stand.
    KeptWord,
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
    EnSpace, QmSpace, Zwj, Zwnj, LtrMark, RtlMark, U, Uc, Chftn, ViewKind,
    // Tables.
    TRowD, CellX, Cell, Row, NestCell, NestRow, TrLeft, TrRh, ClBrdrT, ClBrdrL, ClBrdrB, ClBrdrR, TrBrdrT, TrBrdrL,
    TrBrdrB, TrBrdrR, TrBrdrH, TrBrdrV, ParaBorder, BrdrS, BrdrDb, BrdrDot, BrdrDash, BrdrOutset,
    BrdrInset, BrdrEngrave, BrdrEmboss, BrdrNone, BrdrW, BrdrCf, ClCbPat,
    ClVertAlT, ClVertAlC, ClVertAlB, ClMgf, ClMrg, ClVmgf, ClVmrg,
    // Lists.
    ListId, LevelNfc, LevelNfcN, LevelStartAt, PnLvlBlt, PnLvlBody, PnLvlCont, PnLvl, PnDec, PnUcRm,
    PnLcRm, PnUcLtr, PnLcLtr, PnStart, PnTxtA, PnTxtB, LfoLevel, ListOverrideStartAt,
    // Pictures.
    PngBlip, JpegBlip, DiBitmap, WBitmap, WMetafile, EmfBlip, MacPict, PmMetafile, PicW, PicH, PicWGoal,
    PicHGoal, PicScaleX, PicScaleY, WBmBitsPixel, WBmPlanes, WBmWidthBytes, PicBpp, PicCropL, PicCropT, PicCropR,
    PicCropB,
};

Kw lookupKeyword(std::string_view name);

} // namespace rtf
