// The model dispatch routine of a plant solver, generated from the installation's template:
// the plant's models are classified by their class words and each gets the call block of its
// class in an IF/ELSEIF chain on the model routine's name.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "include/fstring.h"
#include "options/vuk_options.h"
#include "platform/fortran/format.h"
#include "platform/fortran/units.h"
#include "runtime/strings.h"
#include "runtime/vuk_runtime.h"
#include "tools/template_files.h"
#include "tools/vuk_tools.h"

namespace {

using vuk::flen;
using vuk::i64;
namespace ft = vuk::fortran;
namespace tl = vuk::tools;

constexpr i64 kMaxExternals = 100;
constexpr flen kExternalLen = 8;
constexpr flen kNameLineWidth = 67;

// A call block: its lines at the block's width, and the line (0-based) with the name field.
struct CallBlock {
  flen width;
  flen name_line;
  std::vector<std::string_view> lines;
};

const CallBlock kVukstd{59,
                        2,
                        {"   IF ( INFO .EQ. 6 ) RETURN", "   IF ( INFO .EQ. 7 ) RETURN",
                         "   CALL %", "&       (N(J),M(J),X(IXM(J)),F(IFM(J)),INFO)"}};

const CallBlock kDmdstd{
    62,
    12,
    {"   CALL DMDIDX( MDLNAM, IM, MDL, INFO )", "   IF ( INFO .LT. 0 ) RETURN",
     "   IF(INFO.EQ.1) CALL VUK_DMDPAR( NYMAX, NSI, NTM, INFO )", "   IF ( INFO .LT. 0 ) RETURN",
     "   CALL DMDMDL (N(J),M(J),F(IFM(J)),X(IXM(J)),FSAVE,NY(IM),",
     "&             NU(IM),NUV(IM),NZERO(IM),NEQ(IM),NS(IM),",
     "&             NM(IM),NSI,NTM,NYI(IM),DZ(IM),ZSTOP(IM),",
     "&             ZF(0,IM),NTDMD(1,IM),H(1,IM),NYMAX,IUSM(1,IM),",
     "&             IUSMX(1,IM),IUSEQ(1,IM),IUSMEQ(1,IM),NST(IM),",
     "&             NSM(IM),LW,IS1(IM),IR1(IM),IAC(IM),IXP(IM),",
     "&             ID1(IM),ID2(IM),ID3(IM),IRT(IM),IDF(IM),IDL(IM),",
     "&             IU1(IM),IY1(IM),W(1,IM),N0,N1,NP,ALFA,BETA,INFO,",
     "&             %                                              )"}};

const CallBlock kVukmsd{
    62,
    1,
    {"   IXOFFSET = IXM(J) - 1", "   CALL %                 (N(J),M(J),X(IXM(J)),F(IFM(J)),",
     "&                        DFDX(IJM(J)),IP(IFM(J)),IRN(IJM(J)),",
     "&                        NGRP(J),IGRP(IXM(J)),IXOFFSET,",
     "&                        IDERIV,INFO                         )"}};

const CallBlock kDmdmsd{
    62,
    14,
    {"   CALL DMDIDX( MDLNAM, IM, MDL, INFO )", "   IF ( INFO .LT. 0 ) RETURN",
     "   IF(INFO.EQ.1) CALL VUK_DMDPAR( NYMAX, NSI, NTM, INFO )", "   IF ( INFO .LT. 0 ) RETURN",
     "   CALL VUK_DMDMSDMD (N(J),M(J),F(IFM(J)),X(IXM(J)),FSAVE,",
     "&      NY(IM),NU(IM),NUV(IM),NZERO(IM),NEQ(IM),NS(IM),",
     "&             NM(IM),NSI,NTM,NYI(IM),DZ(IM),ZSTOP(IM),",
     "&             ZF(0,IM),NTDMD(1,IM),H(1,IM),NYMAX,IUSM(1,IM),",
     "&             IUSMX(1,IM),IUSEQ(1,IM),IUSMEQ(1,IM),NST(IM),",
     "&             NSM(IM),LW,IS1(IM),IAC(IM),IXP(IM),",
     "&             ID1(IM),ID2(IM),ID3(IM),IRT(IM),IDF(IM),IDL(IM),",
     "&             IU1(IM),IY1(IM),W(1,IM),N0,N1,NP,ALFA,BETA,INFO,",
     "&             DFDX(IJM(J)),ISG(IM),IDERIV,", "&             IRN(IJM(J)), IP(IFM(J)),",
     "&             %                                              )"}};

const CallBlock kPmlana{
    62,
    1,
    {"   IXOFFSET = IXM(J) - 1", "   CALL %                 (N(J),M(J),NZ,X(IXM(J)),F(IFM(J)),",
     "&                        DFDX(IJM(J)),IP(IFM(J)),IRN(IJM(J)),",
     "&                        NGRP(J),IGRP(IXM(J)),IXOFFSET,",
     "&                        AWORK, MAX_AWORK,",
     "&                        IDERIV,INFO                         )"}};

const CallBlock kVukadi{62,
                        25,
                        {"   IDERIV = 1",
                         "   IXOFFSET = IXM(J) - 1",
                         "   CALL VUK_ADISIZE ( MDLSUB,    INFO,",
                         "&                     N(J),      M(J),    NGRP(J),",
                         "&                     AGROUPS,   NCALL,",
                         "&                     ISEED,     LSEED,   LDG_SEED,",
                         "&                     IGRAD,     LGRAD,   LDG_GRAD,",
                         "&                     MAX_AWORK, JUNIT,   IUNIT )",
                         "   IF ( INFO .LE. 0 ) RETURN",
                         "   AGROUP1 = - AGROUPS",
                         "   DO ICALL = 1, NCALL",
                         "     IF ( INFO .EQ. 7 ) THEN",
                         "       AGROUP1 = AGROUP1 + AGROUPS",
                         "       IF ( ICALL .EQ. NCALL ) THEN",
                         "         AGROUPS = NGRP(J) - AGROUPS*(NCALL-1)",
                         "         AGROUP2 = NGRP(J) + 1",
                         "       ELSE",
                         "         AGROUP2 = AGROUP1 + AGROUPS + 1",
                         "       END IF",
                         "       CALL VUK_ADIINIT ( N(J),    AWORK,",
                         "&                         ISEED,   LSEED,   LDG_SEED,",
                         "&                         AGROUP1, AGROUP2, IGRP(IXM(J)) )",
                         "     END IF",
                         "     INFO2 = INFO",
                         "     IF ( INFO .EQ. 7 ) INFO2 = 2",
                         "     CALL G_%",
                         "&                  ( AGROUPS,    N(J),         M(J),",
                         "&                    X(IXM(J)),  AWORK(ISEED), LDG_SEED,",
                         "&                    F(IFM(J)),  AWORK(IGRAD), LDG_GRAD,",
                         "&                    INFO2 )",
                         "     IF ( INFO .LE. 0 ) RETURN",
                         "     IF ( INFO .EQ. 7 ) THEN",
                         "       CALL VUK_ADIDERIV ( M(J),         AGROUP1,    AGROUP2,",
                         "&                      AWORK,        IGRAD,      LDG_GRAD,",
                         "&                      DFDX(IJM(J)), IP(IFM(J)), IRN(IJM(J)),",
                         "&                      IGRP(IXM(J)), IXOFFSET )",
                         "     END IF",
                         "   END DO"}};

struct ModelClass {
  std::string_view word;
  i64 number;
  const CallBlock* block;
};

const std::array<ModelClass, 7> kClasses{{{"VUKSTD", 1, &kVukstd},
                                          {"DMDSTD", 2, &kDmdstd},
                                          {"VUKMSD", 3, &kVukmsd},
                                          {"DMDMSD", 4, &kDmdmsd},
                                          {"NOTMSD", 3, &kVukmsd},
                                          {"PMLANA", 5, &kPmlana},
                                          {"VUKADI", 6, &kVukadi}}};

const CallBlock& block_of(i64 iclass) {
  for (const ModelClass& c : kClasses)
    if (c.number == iclass) return *c.block;
  return kVukstd;
}

// Models whose names begin with these are the library's own, with analytic derivatives.
constexpr std::array<std::string_view, 18> kLibraryModels{
    "VUK_STR", "VUK_SPL", "VUK_MIX", "VUK_HTX", "VUK_COL", "VUK_CMP",
    "VUK_CSP", "VUK_MEA", "VUK_ANL", "VUK_MTH", "VUK_UAM", "VUK_PUM",
    "VUK_MOT", "VUK_HUM", "VUK_TIE", "VUK_VAL", "VUK_XNT", "VUK_MSRC"};

bool is_library_model(std::string_view name) {
  return std::any_of(kLibraryModels.begin(), kLibraryModels.end(),
                     [&](std::string_view prefix) { return name.starts_with(prefix); });
}

// The columns from a block's '%' up to the next text of its line, or to the end of the name
// line as written: the widest name the line has room for.
flen name_room(const CallBlock& block) {
  const std::string line = vuk::fpad(block.lines[block.name_line], kNameLineWidth);
  const flen at = line.find('%');
  const flen next = line.find_first_not_of(' ', at + 1);
  return (next == std::string::npos ? kNameLineWidth : next) - at;
}

// The VUK.EXT names of the last call.
std::vector<std::string> g_externals;

// Reads VUK.EXT from the working directory, when there is one, into g_externals.
void read_externals() {
  g_externals.clear();
  i64 unit = OPTUIO.data_unit;
  i64 exists = 0;
  i64 ierr = 0;
  char answer[8];
  VUK_INQUIRE(&unit, " ", "VUK", "EXT", "EXIST", answer, &exists, &ierr, 1, 3, 3, 5, sizeof answer);
  if (!vuk::is_true(exists)) return;
  i64 open_status = 0;
  VUK_OPEN(&unit, " ", "VUK", "EXT", "STATUS=OLD", &open_status, 1, 3, 3, 10);
  if (open_status != 0) return;
  std::string line;
  bool more_than_room = false;
  while (ft::read_record(unit, line) == ft::kOk) {
    const std::string name = vuk::fupper(vuk::ftrim(vuk::fpad(line, tl::kRecordLen)));
    if (name.empty()) continue;
    if (static_cast<i64>(g_externals.size()) == kMaxExternals) {
      more_than_room = true;
      break;
    }
    g_externals.push_back(vuk::fpad(name, kExternalLen));
  }
  if (more_than_room) {
    tl::to_std(std::string(tl::kIndent) + "VUK.EXT holds more than " +
               std::to_string(kMaxExternals) + " names: only the first " +
               std::to_string(kMaxExternals) + " are used");
  }
}

void message_no_models(std::string_view plant) {
  const std::string in(tl::kIndent);
  for (const std::string& line :
       {std::string(), in + "ERROR: MPD DATA FOR THE MODEL OR PLANT: ", std::string(),
        in + vuk::fpad(plant, 32), std::string(), in + "MUST INCLUDE A MODEL TYPE. ",
        in + "ACTION: CONVERT MPD DATA USING DUZIRA.", std::string()})
    tl::to_std(line);
}

void message_class(bool invalid, i64 index, std::string_view entry) {
  const std::string in(tl::kIndent);
  const std::string left_trimmed = vuk::fpad(vuk::runtime::ltrim(entry), tl::kRecordLen);
  tl::to_std(in + (invalid ? "ERROR: INVALID MODEL CLASS:"
                           : "ERROR: PROBLEM WITH SUBROUTINE-MODEL CLASS PAIR:"));
  tl::to_std(in + "SUBROUTINE-MODEL CLASS INDEX          = " + ft::fmt_i(index, 4));
  tl::to_std(in + "SUBROUTINE-MODEL CLASS IS          ");
  if (invalid) {
    tl::to_std("");
    tl::to_std(in + left_trimmed);
  } else {
    tl::to_std(in + " " + left_trimmed);
  }
}

// A fixed chain line: six blanks and the line, left-trimmed and cut after its last text.
void write_chain_line(i64 unit, std::string_view line) {
  ft::write_record(unit, "      " + std::string(vuk::frtrim(vuk::runtime::ltrim(line))));
}

void write_if(i64 unit, bool first, std::string_view name) {
  write_chain_line(unit, std::string(first ? "IF (MDLSUB     .EQ.'" : "ELSEIF (MDLSUB .EQ.'") +
                             vuk::fpad(name, 8) + "' ) THEN");
}

void write_block(i64 unit, const CallBlock& block, std::string_view name, flen namlen) {
  for (flen k = 0; k < block.lines.size(); ++k) {
    std::string line = vuk::fpad(block.lines[k], block.width);
    if (k == block.name_line) {
      const flen at = line.find('%');
      if (line.size() < at + namlen) line.resize(at + namlen, ' ');
      line.replace(at, namlen, vuk::fpad(name, namlen));
      line = vuk::fpad(line, kNameLineWidth);
    }
    ft::write_record(unit, "     " + line);
  }
}

// The dispatch chain: each model's block once (a repeated DMDSTD name gets a block of its
// own), the VUK.EXT names after the first model, and the closing lines.
void write_subcalls(i64 unit, const std::vector<std::string>& names, std::span<const i64> iclass,
                    flen namlen) {
  for (flen i = 0; i < names.size(); ++i) {
    if (i > 0 && iclass[i] != 2 &&
        std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
            names.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    write_if(unit, i == 0, names[i]);
    write_block(unit, block_of(iclass[i]), names[i], namlen);
    if (i == 0) {
      // A VUK.EXT routine is called as a standard model is.
      for (const std::string& ext : g_externals) {
        write_if(unit, false, ext);
        ft::write_record(unit, "         CALL " + ext + "(N(J),M(J),X(IXM(J)),F(IFM(J)),INFO)");
      }
    }
  }
  for (std::string_view line : {"ELSE", "   WRITE(JUNIT,1020)MDLSUB", "   INFO = -1", "END IF"})
    ft::write_record(unit, "      " + vuk::fpad(line, 26));
}

}  // namespace

namespace vuk::tools {

i64 dispatcher_class(std::string_view name, std::string_view class_word) {
  const std::string word = is_library_model(name)
                               ? std::string("PMLANA")
                               : vuk::fpad(vuk::fupper(vuk::ftrim(class_word)), 6);
  for (const ModelClass& c : kClasses)
    if (c.word == word) return c.number;
  return 0;
}

}  // namespace vuk::tools

extern "C" void VUK_RESTMP(const i64* tunit, const char* tname, const i64* ounit, const char* oname,
                           const char* plant, char* models, char* mtype, char* dmdlst, i64* iclass,
                           const i64* namlen, const i64* nmodel, const i64* maxdmd, const i64* nsi,
                           const i64* ntm, const i64* nymax, const i64* ndmdw, const i64* /*ndmdx*/,
                           i64* status, flen tname_len, flen oname_len, flen plant_len,
                           flen models_len, flen mtype_len, flen dmdlst_len) {
  read_externals();
  *status = 0;
  if (*nmodel < 1) {
    message_no_models(vuk::fview(plant, plant_len));
    *status = -1;
    return;
  }
  const auto model = [&](i64 i) { return models + (i - 1) * static_cast<i64>(models_len); };
  const auto type = [&](i64 i) { return mtype + (i - 1) * static_cast<i64>(mtype_len); };
  const auto dmd = [&](i64 i) { return dmdlst + (i - 1) * static_cast<i64>(dmdlst_len); };
  const flen width = static_cast<flen>(std::max<i64>(*namlen, 0));

  i64 dmd_models = 0;
  i64 dmd_names = 0;
  std::vector<std::string> names;
  for (i64 i = 1; i <= *nmodel; ++i) {
    const std::string entry(vuk::fview(model(i), models_len));
    // An entry without a comma leaves no class word; the caller's old text must not stand in.
    vuk::fblank(type(i), mtype_len);
    i64 ierr = 0;
    VUK_ELEMENT(model(i), model(i), type(i), ",", "S", &ierr, models_len, models_len, mtype_len, 1,
                1);
    if (ierr != 0 || VUK_ISLETTER(type(i), std::min<flen>(mtype_len, 1)) == 0) {
      message_class(false, i, entry);
      *status = -1;
      return;
    }
    const std::string name(vuk::fview(model(i), models_len));
    if (is_library_model(name)) vuk::fassign(type(i), mtype_len, "PMLANA");
    const std::string word = vuk::fpad(vuk::fview(type(i), mtype_len), 6);
    const auto cls = std::find_if(kClasses.begin(), kClasses.end(),
                                  [&](const ModelClass& c) { return c.word == word; });
    if (cls == kClasses.end()) {
      message_class(true, i, entry);
      *status = -1;
      return;
    }
    iclass[i - 1] = cls->number;
    if (width > name_room(*cls->block)) {
      tl::to_std(std::string(tl::kIndent) + "ERROR: NAME LENGTH " + ft::fmt_i(*namlen, 4) +
                 " GREATER THAN THE ROOM OF A " + std::string(cls->word) + " CALL LINE, " +
                 ft::fmt_i(static_cast<i64>(name_room(*cls->block)), 4));
      *status = -1;
      return;
    }
    if (cls->number == 2 || cls->number == 4) {
      ++dmd_models;
      const std::string key = vuk::fpad(name, width);
      bool known = false;
      for (i64 k = 1; k <= dmd_names && !known; ++k)
        known = vuk::fpad(vuk::fview(dmd(k), dmdlst_len), width) == key;
      if (!known) {
        if (dmd_names + 1 > *maxdmd) {
          tl::to_std(std::string(tl::kIndent) + "ERROR: NUMBER OF DMD TYPES GREATER THAN THE");
          tl::to_std(std::string(tl::kIndent) + "MAXIMUM ALLOWED, WHICH IS EQUAL TO " +
                     ft::fmt_i(*maxdmd, 4));
          *status = -1;
          return;
        }
        ++dmd_names;
        vuk::fassign(dmd(dmd_names), dmdlst_len, key);
      }
    }
    names.push_back(name);
  }
  const bool has_dmd = dmd_names > 0;

  const i64 lw = 2 * *ntm * *ntm * *nsi + 5 * *ntm * *nsi + *ntm * *nsi * *nymax +
                 2 * *nsi * *nymax + *nymax + *ndmdw + 1;
  struct ValueToken {
    std::string_view token;
    i64 value;
    int width;
  };
  const std::array<ValueToken, 6> values{{{"%NTM     %", *ntm, 2},
                                          {"%NSI     %", *nsi, 3},
                                          {"%NYMAX   %", *nymax, 5},
                                          {"%MDL     %", dmd_models, 5},
                                          {"%LW      %", lw, 7},
                                          {"%ANLWS   %", VUKAWS.derivative_work, 8}}};

  // A value wider than its columns would be written as asterisks, which no compiler takes
  // (the analytic-derivative work comes from the options): nothing is generated then.
  for (const ValueToken& v : values) {
    if (ft::fmt_i(v.value, v.width).find('*') == std::string::npos) continue;
    tl::to_std(std::string(tl::kIndent) + "Error: " + std::string(v.token) + " = " +
               std::to_string(v.value) + " does not fit its " + std::to_string(v.width) +
               " columns");
    tl::to_std("");
    *status = -1;
    return;
  }
  const std::string_view template_name = vuk::fview(tname, tname_len);
  if (!tl::open_template_and_output(*tunit, template_name, *ounit, vuk::fview(oname, oname_len))) {
    *status = -1;
    return;
  }
  std::string line;
  while (tl::read_template_line(*tunit, line)) {
    if (line.starts_with("&DMD&")) {
      if (!has_dmd) continue;
      line.replace(0, 5, "     ");
    }
    const flen p1 = line.find('%');
    const flen p2 = p1 == std::string::npos ? p1 : line.find('%', p1 + 1);
    const std::string token = p2 == std::string::npos
                                  ? std::string()
                                  : vuk::fpad(vuk::fupper(line.substr(p1, p2 - p1 + 1)), 10);
    if (token == "%SUBCALLS%") {
      write_subcalls(*ounit, names, std::span<const i64>(iclass, names.size()), width);
      continue;
    }
    if (token == "%DMDEXTER%") {
      for (const std::string& ext : g_externals) write_chain_line(*ounit, "EXTERNAL " + ext);
      for (i64 k = 1; k <= dmd_names; ++k)
        write_chain_line(*ounit, "EXTERNAL " + vuk::fpad(vuk::fview(dmd(k), dmdlst_len), width));
      continue;
    }
    const auto value = std::find_if(values.begin(), values.end(),
                                    [&](const ValueToken& v) { return v.token == token; });
    if (token.empty() || value == values.end()) {
      tl::write_fixed(*ounit, line);
      continue;
    }
    line.replace(p1, p2 - p1 + 1, vuk::fpad(ft::fmt_i(value->value, value->width), p2 - p1 + 1));
    write_chain_line(*ounit, line);
  }
  tl::close_kept(*tunit);
  tl::close_kept(*ounit);
}
