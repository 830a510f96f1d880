/*
 * Turns the name of an RTF control word into a Kw, so that callers can branch on a number instead
 * of comparing strings. A constant array pairs names with values. The first lookup copies it into
 * a hash map, which then stays unchanged for the rest of the process and serves each later lookup
 * with one search. Names that are not listed come back as Kw::Unknown. Several names may share one
 * value, so a Kw alone does not tell which word was read.
 */
#include "rtf/RtfKeyword.h"

#include <unordered_map>

namespace rtf {

namespace {

// A plain aggregate of literal types, so that the whole array can be constexpr and needs no
// construction at run time.
struct Entry
{
    // The bare name, without backslash or numeric parameter. It views a string literal, which
    // lives as long as the process, so the map can use the same view as its key; a view of a
    // temporary string would dangle there.
    std::string_view name;
    // Not unique among the rows: "li" and "lin" both give Kw::Li, so synonyms need no handling of
    // their own after the lookup.
    Kw kw;
};

// The order of the rows is only for the reader's eye, since lookups go through the hash map. Near
// equivalents are folded here: "ulthd" gives the same value as "uld", and "brdrtriple" the same as
// "brdrdb", so the finer distinction is gone once the lookup returns. Give a word its own
// enumerator if it must be told apart. Spelling is matched by exact case, which is why "mmathPr"
// has its capital. Moving a destination between SkipDest and DropDest changes whether its group
// counts as kept or dropped.
constexpr Entry kEntries[] = {
    {"rtf", Kw::Rtf}, {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable},
    {"stylesheet", Kw::StyleSheet}, {"info", Kw::Info}, {"title", Kw::Title}, {"author", Kw::Author},
    {"pict", Kw::Pict}, {"field", Kw::Field}, {"fldinst", Kw::FldInst}, {"fldrslt", Kw::FldRslt},
    {"listtable", Kw::ListTable}, {"list", Kw::List}, {"listlevel", Kw::ListLevel},
    {"listoverridetable", Kw::ListOverrideTable}, {"listoverride", Kw::ListOverride}, {"pn", Kw::Pn},
    {"shppict", Kw::ShpPict}, {"object", Kw::Object}, {"result", Kw::Result}, {"upr", Kw::Upr},
    {"ud", Kw::Ud}, {"nesttableprops", Kw::NestTableProps}, {"leveltext", Kw::LevelText},
    {"generator", Kw::Generator},

    // Text that belongs to headers, notes, annotations, fallbacks or metadata, not to the body.
    {"header", Kw::SkipDest}, {"headerl", Kw::SkipDest}, {"headerr", Kw::SkipDest},
    {"headerf", Kw::SkipDest}, {"footer", Kw::SkipDest}, {"footerl", Kw::SkipDest},
    {"footerr", Kw::SkipDest}, {"footerf", Kw::SkipDest}, {"footnote", Kw::Footnote},
    {"annotation", Kw::SkipDest}, {"atnid", Kw::SkipDest}, {"atnauthor", Kw::SkipDest},
    {"atndate", Kw::SkipDest}, {"atnref", Kw::SkipDest}, {"atnicn", Kw::SkipDest},
    {"pntext", Kw::DropDest}, {"listtext", Kw::DropDest}, {"nonshppict", Kw::DropDest},
    {"nonesttables", Kw::DropDest}, {"shp", Kw::Shp}, {"xe", Kw::SkipDest}, {"tc", Kw::SkipDest}, {"txe", Kw::SkipDest},
    {"rxe", Kw::SkipDest}, {"ftnsep", Kw::SkipDest}, {"ftnsepc", Kw::SkipDest},
    {"ftncn", Kw::SkipDest}, {"aftnsep", Kw::SkipDest}, {"aftnsepc", Kw::SkipDest},
    {"aftncn", Kw::SkipDest}, {"private", Kw::SkipDest}, {"bkmkstart", Kw::SkipDest},
    {"bkmkend", Kw::SkipDest}, {"objdata", Kw::SkipDest}, {"objclass", Kw::SkipDest},
    {"objname", Kw::SkipDest}, {"objalias", Kw::SkipDest}, {"objsect", Kw::SkipDest},
    {"objitem", Kw::SkipDest}, {"objtopic", Kw::SkipDest}, {"template", Kw::SkipDest},
    {"comment", Kw::SkipDest}, {"doccomm", Kw::SkipDest}, {"keywords", Kw::SkipDest},
    {"subject", Kw::SkipDest}, {"operator", Kw::SkipDest}, {"company", Kw::SkipDest},
    {"category", Kw::SkipDest}, {"manager", Kw::SkipDest}, {"hlinkbase", Kw::SkipDest},
    {"buptim", Kw::SkipDest}, {"creatim", Kw::SkipDest}, {"printim", Kw::SkipDest},
    {"revtim", Kw::SkipDest}, {"do", Kw::SkipDest}, {"shpinst", Kw::SkipDest},
    {"listname", Kw::SkipDest}, {"levelnumbers", Kw::SkipDest}, {"listpicture", Kw::SkipDest},
    {"pnseclvl", Kw::SkipDest}, {"falt", Kw::SkipDest}, {"panose", Kw::SkipDest},
    {"fname", Kw::SkipDest}, {"datafield", Kw::SkipDest}, {"fldtype", Kw::SkipDest},
    {"themedata", Kw::SkipDest}, {"colorschememapping", Kw::SkipDest}, {"datastore", Kw::SkipDest},
    {"latentstyles", Kw::SkipDest}, {"rsidtbl", Kw::SkipDest}, {"revtbl", Kw::SkipDest},
    {"userprops", Kw::SkipDest}, {"docvar", Kw::SkipDest}, {"filetbl", Kw::SkipDest},
    {"mmathPr", Kw::SkipDest}, {"pgdsctbl", Kw::SkipDest}, {"xmlnstbl", Kw::SkipDest},
    {"blipuid", Kw::SkipDest}, {"pnfname", Kw::SkipDest},

    {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca}, {"ansicpg", Kw::AnsiCpg},
    {"deff", Kw::Deff}, {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg},
    {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
    {"s", Kw::S}, {"cs", Kw::Cs}, {"ds", Kw::Ds}, {"ts", Kw::Ts}, {"sbasedon", Kw::SBasedOn},
    {"snext", Kw::SNext},

    {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul}, {"uld", Kw::UlD},
    {"uldash", Kw::UlDash}, {"uldashd", Kw::UlDashD}, {"uldashdd", Kw::UlDashDD}, {"uldb", Kw::UlDb},
    {"ulw", Kw::UlW}, {"ulwave", Kw::UlWave}, {"ulth", Kw::UlTh}, {"ulthd", Kw::UlD},
    {"ulthdash", Kw::UlDash}, {"ulldash", Kw::UlDash}, {"ulhwave", Kw::UlWave}, {"ululdbwave", Kw::UlWave},
    {"ulnone", Kw::UlNone}, {"strike", Kw::Strike}, {"striked", Kw::StrikeD}, {"fs", Kw::Fs}, {"f", Kw::F},
    {"cf", Kw::Cf}, {"cb", Kw::Cb}, {"highlight", Kw::Highlight}, {"chcbpat", Kw::ChCbPat},
    {"super", Kw::Super}, {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub}, {"up", Kw::Up},
    {"dn", Kw::Dn}, {"caps", Kw::Caps}, {"scaps", Kw::SCaps}, {"v", Kw::V},

    {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qr", Kw::Qr}, {"qc", Kw::Qc}, {"qj", Kw::Qj}, {"qd", Kw::Qj},
    {"li", Kw::Li}, {"ri", Kw::Ri}, {"fi", Kw::Fi}, {"lin", Kw::Li}, {"rin", Kw::Ri}, {"sb", Kw::Sb},
    {"sa", Kw::Sa}, {"sl", Kw::Sl}, {"slmult", Kw::SlMult}, {"tx", Kw::Tx}, {"tb", Kw::Tb},
    {"tqr", Kw::Tqr}, {"tqc", Kw::Tqc}, {"tqdec", Kw::TqDec}, {"intbl", Kw::InTbl}, {"itap", Kw::Itap},
    {"ls", Kw::Ls}, {"ilvl", Kw::Ilvl}, {"pagebb", Kw::PageBb},

    {"par", Kw::Par}, {"line", Kw::Line}, {"tab", Kw::Tab}, {"page", Kw::Page}, {"sect", Kw::Sect},
    {"emdash", Kw::EmDash}, {"endash", Kw::EnDash}, {"bullet", Kw::Bullet}, {"lquote", Kw::LQuote},
    {"rquote", Kw::RQuote}, {"ldblquote", Kw::LDblQuote}, {"rdblquote", Kw::RDblQuote},
    {"emspace", Kw::EmSpace}, {"enspace", Kw::EnSpace}, {"qmspace", Kw::QmSpace}, {"zwj", Kw::Zwj},
    {"zwnj", Kw::Zwnj}, {"ltrmark", Kw::LtrMark}, {"rtlmark", Kw::RtlMark}, {"u", Kw::U}, {"uc", Kw::Uc},
    {"chftn", Kw::Chftn}, {"viewkind", Kw::ViewKind},
    {"chpgn", Kw::KeptWord}, {"chatn", Kw::KeptWord}, {"chdate", Kw::KeptWord}, {"chdpl", Kw::KeptWord},
    {"chdpa", Kw::KeptWord}, {"chtime", Kw::KeptWord}, {"sectnum", Kw::KeptWord}, {"chftnsep", Kw::KeptWord},
    {"chftnsepc", Kw::KeptWord},

    {"trowd", Kw::TRowD}, {"cellx", Kw::CellX}, {"cell", Kw::Cell}, {"row", Kw::Row},
    {"nestcell", Kw::NestCell}, {"nestrow", Kw::NestRow}, {"trleft", Kw::TrLeft}, {"trrh", Kw::TrRh},
    {"clbrdrt", Kw::ClBrdrT}, {"clbrdrl", Kw::ClBrdrL}, {"clbrdrb", Kw::ClBrdrB}, {"clbrdrr", Kw::ClBrdrR},
    {"trbrdrt", Kw::TrBrdrT}, {"trbrdrl", Kw::TrBrdrL}, {"trbrdrb", Kw::TrBrdrB}, {"trbrdrr", Kw::TrBrdrR},
    {"trbrdrh", Kw::TrBrdrH}, {"trbrdrv", Kw::TrBrdrV}, {"brdrt", Kw::ParaBorder}, {"brdrb", Kw::ParaBorder},
    {"brdrl", Kw::ParaBorder}, {"brdrr", Kw::ParaBorder}, {"box", Kw::ParaBorder}, {"brdrbar", Kw::ParaBorder},
    {"brdrbtw", Kw::ParaBorder}, {"brdrs", Kw::BrdrS}, {"brdrth", Kw::BrdrS}, {"brdrsh", Kw::BrdrS},
    {"brdroutset", Kw::BrdrOutset}, {"brdrinset", Kw::BrdrInset}, {"brdrengrave", Kw::BrdrEngrave},
    {"brdremboss", Kw::BrdrEmboss}, {"brdrhair", Kw::BrdrS}, {"brdrdb", Kw::BrdrDb},
    {"brdrtriple", Kw::BrdrDb}, {"brdrdot", Kw::BrdrDot}, {"brdrdash", Kw::BrdrDash}, {"brdrdashsm", Kw::BrdrDash},
    {"brdrdashd", Kw::BrdrDash}, {"brdrdashdd", Kw::BrdrDash}, {"brdrnone", Kw::BrdrNone}, {"brdrnil", Kw::BrdrNone},
    {"brdrtbl", Kw::BrdrNone}, {"brdrw", Kw::BrdrW}, {"brdrcf", Kw::BrdrCf}, {"clcbpat", Kw::ClCbPat},
    {"clvertalt", Kw::ClVertAlT}, {"clvertalc", Kw::ClVertAlC}, {"clvertalb", Kw::ClVertAlB}, {"clmgf", Kw::ClMgf},
    {"clmrg", Kw::ClMrg}, {"clvmgf", Kw::ClVmgf}, {"clvmrg", Kw::ClVmrg},

    {"listid", Kw::ListId}, {"levelnfc", Kw::LevelNfc}, {"levelnfcn", Kw::LevelNfcN},
    {"levelstartat", Kw::LevelStartAt}, {"pnlvlblt", Kw::PnLvlBlt}, {"pnlvlbody", Kw::PnLvlBody},
    {"pnlvlcont", Kw::PnLvlCont}, {"pnlvl", Kw::PnLvl}, {"pndec", Kw::PnDec}, {"pnucrm", Kw::PnUcRm},
    {"pnlcrm", Kw::PnLcRm}, {"pnucltr", Kw::PnUcLtr}, {"pnlcltr", Kw::PnLcLtr}, {"pnstart", Kw::PnStart}, {"lfolevel", Kw::LfoLevel},
    {"listoverridestartat", Kw::ListOverrideStartAt},
    {"pntxta", Kw::PnTxtA}, {"pntxtb", Kw::PnTxtB},

    {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip}, {"dibitmap", Kw::DiBitmap},
    {"wbitmap", Kw::WBitmap}, {"wmetafile", Kw::WMetafile}, {"emfblip", Kw::EmfBlip},
    {"macpict", Kw::MacPict}, {"pmmetafile", Kw::PmMetafile}, {"picw", Kw::PicW}, {"pich", Kw::PicH},
    {"picwgoal", Kw::PicWGoal}, {"pichgoal", Kw::PicHGoal}, {"picscalex", Kw::PicScaleX},
    {"picscaley", Kw::PicScaleY}, {"wbmbitspixel", Kw::WBmBitsPixel}, {"wbmplanes", Kw::WBmPlanes},
    {"wbmwidthbytes", Kw::WBmWidthBytes}, {"picbpp", Kw::PicBpp}, {"piccropl", Kw::PicCropL},
    {"piccropt", Kw::PicCropT}, {"piccropr", Kw::PicCropR}, {"piccropb", Kw::PicCropB},
};

// The map is a local static rather than a global, so it is filled on first use. A lookup made
// while other globals are still being initialised therefore finds it complete.
const std::unordered_map<std::string_view, Kw> &table()
{
    // The language runs this initialiser once; threads that arrive during the first call wait
    // until the lambda has returned.
    static const std::unordered_map<std::string_view, Kw> map = [] {
        std::unordered_map<std::string_view, Kw> m;
        // Twice as many places as rows, so that no rehash happens while filling and the buckets
        // stay at most about half loaded.
        m.reserve(std::size(kEntries) * 2);
        // emplace leaves an existing key alone, so if a name were listed twice the earlier row
        // would win, without any warning.
        for (const Entry &e : kEntries)
            m.emplace(e.name, e.kw);
        return m;
    }();
    // Handed out as a const reference: nothing is copied, and as nothing changes the map after it
    // is built, lookups need no lock.
    return map;
}

} // namespace

// Expects the name alone, already separated from its backslash, parameter and delimiter: "fs"
// gives Kw::Fs, but "fs24" gives Kw::Unknown. Case counts, so "B" is not "b". An empty name is
// Unknown too, as no row has one. There is no failure besides Unknown, and the caller decides what
// that means for the word or its group.
Kw lookupKeyword(std::string_view name)
{
    // Spares hashing an overlong run of letters from a damaged file. The longest listed name,
    // "listoverridestartat", has 19 letters, so the limit hides no row; a new name of more than 32
    // would need it raised.
    if (name.size() > 32)
        return Kw::Unknown;
    const auto &m = table();
    // The key type is string_view, so the search makes no std::string and allocates nothing; the
    // caller's characters need to last only for this call.
    const auto it = m.find(name);
    return it == m.end() ? Kw::Unknown : it->second;
}

} // namespace rtf
