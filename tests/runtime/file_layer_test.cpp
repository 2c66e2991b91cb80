#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "runtime/file_fixture.h"

namespace {

using vuk::i64;
using vuk::testing::define_symbol;
using vuk::testing::field;
namespace ft = vuk::fortran;

class FileLayer : public vuk::testing::FileTest {
 protected:
  i64 opnfil(i64 unit, const std::string& name, const char* status, i64 form = 0) {
    const std::string file = field(name);
    const i64 p = 0;
    i64 ierr = -7;
    OPNFIL(&unit, file.data(), &p, status, &form, "WRITE", &ierr, file.size(), std::strlen(status),
           5);
    return ierr;
  }
  // Direct open of a name whose base ends before p; the layer uses p + 5 characters.
  i64 opndir(i64 unit, const std::string& name, const char* status, i64 recl = 8,
             const char* action = "WRITE") {
    const std::string file = field(name);
    const i64 p = static_cast<i64>(name.size()) - 5;
    i64 ierr = -7;
    VUK_OPNDIR(&unit, file.data(), &p, status, &recl, action, &ierr, file.size(),
               std::strlen(status), 5);
    return ierr;
  }
  i64 inqfil(i64 unit, const std::string& name, i64 mode, i64* exists) {
    const std::string file = field(name);
    const i64 p = 0;
    i64 ierr = -7;
    *exists = 99;
    INQFIL(&unit, file.data(), &p, exists, &mode, &ierr, file.size());
    return ierr;
  }
  i64 clsfil(i64 unit, const char* mode) {
    i64 ierr = -7;
    CLSFIL(&unit, mode, &ierr, 3);
    return ierr;
  }
  static void write_line(i64 unit, const std::string& text) {
    ASSERT_EQ(ft::write_record(unit, text), ft::kOk);
  }
};

TEST_F(FileLayer, PoolLendsItsNineUnitsThenZeroAndTakesThemBack) {
  std::vector<i64> lent;
  for (int k = 0; k < 10; ++k) {
    i64 lun = -1;
    VUKLUN("G", &lun, 1);
    lent.push_back(lun);
  }
  EXPECT_EQ(lent, (std::vector<i64>{81, 82, 83, 84, 85, 86, 87, 88, 89, 0}));
  for (i64 flag : VUKLUN_COM.in_use) EXPECT_EQ(flag, vuk::kTrue);

  i64 lun = 83;
  VUKLUN("F", &lun, 1);
  EXPECT_EQ(lun, 0);
  EXPECT_EQ(VUKLUN_COM.in_use[2], vuk::kFalse);
  VUKLUN("G", &lun, 1);
  EXPECT_EQ(lun, 83);

  // A number outside the pool, or an unknown mode, changes nothing.
  lun = 55;
  VUKLUN("F", &lun, 1);
  EXPECT_EQ(lun, 55);
  lun = 81;
  VUKLUN("X", &lun, 1);
  VUKLUN("", &lun, 0);
  EXPECT_EQ(lun, 81);
  for (i64 flag : VUKLUN_COM.in_use) EXPECT_EQ(flag, vuk::kTrue);
}

TEST_F(FileLayer, PoolLooksUpTheOptionUnitsWhenLending) {
  OPTLUN.pool[0] = 40;
  i64 lun = 0;
  VUKLUN("G", &lun, 1);
  EXPECT_EQ(lun, 40);
  lun = 40;
  VUKLUN("F", &lun, 1);
  EXPECT_EQ(lun, 0);
  EXPECT_EQ(VUKLUN_COM.in_use[0], vuk::kFalse);
}

TEST_F(FileLayer, DefaultPlatformOpensByStatusAndForm) {
  write_file("old.dat", "kept\n");
  // NEW is opened as UNK: an existing file is opened, not replaced.
  EXPECT_EQ(opnfil(10, "old.dat", "NEW"), 0);
  std::string record;
  ASSERT_EQ(ft::read_record(10, record), ft::kOk);
  EXPECT_EQ(record, "kept");
  EXPECT_EQ(clsfil(10, "KEP"), 0);
  EXPECT_EQ(read_file("old.dat"), "kept\n");

  EXPECT_EQ(opnfil(10, "missing.dat", "OLD"), 1);
  EXPECT_FALSE(connected(10));
  EXPECT_FALSE(exists("missing.dat"));

  EXPECT_EQ(opnfil(10, "new.dat", "UNKNOWN", 2), 1);
  EXPECT_FALSE(connected(10));
  EXPECT_FALSE(exists("new.dat"));

  EXPECT_EQ(opnfil(10, "new.dat", "UNK", 1), 0);
  EXPECT_EQ(ft::inquire_unit(10).form, ft::Form::Unformatted);
  EXPECT_EQ(clsfil(10, "DEL"), 0);
  EXPECT_FALSE(exists("new.dat"));

  // An unknown status word opens nothing and is no error.
  EXPECT_EQ(opnfil(10, "other.dat", "XYZ"), 0);
  EXPECT_FALSE(connected(10));
}

TEST_F(FileLayer, ScratchOpenIsAnAnonymousFileGoneAtClose) {
  EXPECT_EQ(opnfil(10, "scratch.dat", "SCR"), 0);
  ASSERT_TRUE(connected(10));
  write_line(10, "first");
  ASSERT_EQ(ft::rewind(10), ft::kOk);
  std::string record;
  ASSERT_EQ(ft::read_record(10, record), ft::kOk);
  EXPECT_EQ(record, "first");
  EXPECT_EQ(entries(), std::vector<std::string>{});
  EXPECT_EQ(clsfil(10, "KEP"), 0);
  EXPECT_FALSE(connected(10));
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(FileLayer, PlatformCodeOutsideItsRangeIsRefused) {
  for (i64 code : {0, 14}) {
    SCOPED_TRACE(code);
    platform(code);
    i64 found = 0;
    EXPECT_EQ(opnfil(10, "a.dat", "UNK"), 2);
    EXPECT_EQ(opndir(10, "a.dat", "UNK"), 2);
    EXPECT_EQ(inqfil(10, "a.dat", 1, &found), 2);
    EXPECT_FALSE(connected(10));
    EXPECT_FALSE(exists("a.dat"));
  }
}

TEST_F(FileLayer, OpensKeepTheCodeOfTheirFirstCall) {
  EXPECT_EQ(opnfil(10, "a.dat", "UNK"), 0);
  VUK_OPTMCH.computer_type = 14;  // not seen by the sequential open any more
  EXPECT_EQ(opnfil(11, "b.dat", "UNK"), 0);
  EXPECT_EQ(opndir(12, "c.dat", "UNK"), 2);  // the direct open reads it at every call
}

TEST_F(FileLayer, ConsoleUnitIsLeftAloneOnPlatformThree) {
  platform(3);
  EXPECT_EQ(opnfil(6, "six.dat", "UNK"), 0);
  EXPECT_EQ(opndir(6, "six.dat", "UNK"), 0);
  EXPECT_FALSE(connected(6));
  EXPECT_FALSE(exists("six.dat"));

  ft::OpenSpec spec;
  spec.file = "six.dat";
  ASSERT_EQ(ft::open(6, spec), ft::kOk);
  EXPECT_EQ(clsfil(6, "KEP"), 0);
  EXPECT_TRUE(connected(6));
  EXPECT_EQ(clsfil(6, "DEL"), 0);
  EXPECT_FALSE(connected(6));
  EXPECT_FALSE(exists("six.dat"));
}

TEST_F(FileLayer, LowerCasePlatformsReplaceOnlyForNew) {
  platform(9);
  write_file("plant.dat", "old contents\n");
  // An UNK open keeps what the file holds; only NEW makes a fresh file.
  for (const bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct" : "sequential");
    const auto open = [&](const char* status) {
      return direct ? opndir(10, "PLANT.DAT", status) : opnfil(10, "PLANT.DAT", status);
    };
    EXPECT_EQ(open("UNK"), 0);
    EXPECT_EQ(clsfil(10, "KEP"), 0);
    EXPECT_EQ(read_file("plant.dat"), "old contents\n");
    EXPECT_EQ(open("NEW"), 0);
    EXPECT_EQ(clsfil(10, "KEP"), 0);
    EXPECT_EQ(read_file("plant.dat"), "");
    write_file("plant.dat", "old contents\n");
  }

  // New names are made in lower case.
  EXPECT_EQ(opnfil(10, "FRESH.DAT", "UNK"), 0);
  EXPECT_EQ(clsfil(10, "KEP"), 0);
  EXPECT_EQ(entries(), (std::vector<std::string>{"fresh.dat", "plant.dat"}));

  EXPECT_EQ(opnfil(10, "MISSING.DAT", "OLD"), 1);
  EXPECT_EQ(opnfil(6, "unit6.dat", "UNK"), 0);
  EXPECT_FALSE(connected(6));
}

TEST_F(FileLayer, PlatformsWithoutOpens) {
  platform(6);
  EXPECT_EQ(opnfil(10, "a.dat", "UNK"), 0);
  EXPECT_EQ(opndir(10, "a.dat", "UNK"), 0);
  platform(1);
  EXPECT_EQ(opnfil(10, "a.dat", "UNK"), 0);
  EXPECT_EQ(opnfil(10, "a.dat", "UNK", 3), 1);
  EXPECT_FALSE(connected(10));
  // Platform 1 makes direct opens, but none of an UNK file for reading.
  EXPECT_EQ(opndir(10, "a.dat", "UNK", 8, "READ "), 0);
  EXPECT_FALSE(connected(10));
  EXPECT_EQ(opndir(10, "a.dat", "UNK", 8, "WRITE"), 0);
  EXPECT_TRUE(connected(10));
  EXPECT_EQ(ft::inquire_unit(10).recl, 2);  // counted in four-byte words there
  EXPECT_EQ(entries(), std::vector<std::string>{"a.dat"});
}

std::vector<std::byte> bytes(std::string_view s) {
  std::vector<std::byte> b(s.size());
  std::memcpy(b.data(), s.data(), s.size());
  return b;
}

TEST_F(FileLayer, DirectRecordsReadBackAndOverwriteInPlace) {
  // Records of 2 four-byte units: 8 bytes each.
  ASSERT_EQ(opndir(10, "recs.bin", "UNK", 2), 0);
  const std::array<std::string, 3> recs = {"AAAAAAAA", std::string("B\0B\xffxyz1", 8), "CCCCCCCC"};
  for (i64 r = 1; r <= 3; ++r) ASSERT_EQ(ft::write_direct(10, r, bytes(recs[r - 1])), ft::kOk);
  EXPECT_EQ(clsfil(10, "KEP"), 0);
  EXPECT_EQ(read_file("recs.bin"), recs[0] + recs[1] + recs[2]);

  ASSERT_EQ(opndir(10, "recs.bin", "OLD", 2), 0);
  EXPECT_EQ(ft::inquire_unit(10).access, ft::Access::Direct);
  for (i64 r = 3; r >= 1; --r) {
    std::vector<std::byte> got(8);
    ASSERT_EQ(ft::read_direct(10, r, got), ft::kOk);
    EXPECT_EQ(got, bytes(recs[r - 1]));
  }
  ASSERT_EQ(ft::write_direct(10, 2, bytes("22222222")), ft::kOk);
  EXPECT_EQ(clsfil(10, "KEP"), 0);
  EXPECT_EQ(read_file("recs.bin"), recs[0] + "22222222" + recs[2]);

  EXPECT_EQ(opndir(10, "none.bin", "OLD", 2), 1);
  EXPECT_EQ(opndir(10, "bad.bin", "UNK", 0), 1);
  EXPECT_FALSE(exists("bad.bin"));
}

TEST_F(FileLayer, DirectOpenUsesTheNameUpToTheExtensionPosition) {
  // The direct open takes p + 5 characters and expands no symbols.
  const std::string file = field("abc.dat_tail");
  const i64 unit = 10, p = 2, recl = 1;
  i64 ierr = -7;
  VUK_OPNDIR(&unit, file.data(), &p, "UNK", &recl, "WRITE", &ierr, file.size(), 3, 5);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(clsfil(10, "KEP"), 0);
  EXPECT_EQ(entries(), std::vector<std::string>{"abc.dat"});

  // Positions outside the name do not reach past it.
  for (i64 bad :
       {i64{-20}, i64{500}, std::numeric_limits<i64>::min(), std::numeric_limits<i64>::max()}) {
    i64 e = -7;
    VUK_OPNDIR(&unit, file.data(), &bad, "UNK", &recl, "WRITE", &e, file.size(), 3, 5);
    EXPECT_EQ(e, bad < 0 ? 1 : 0);
    clsfil(10, "DEL");
  }
}

TEST_F(FileLayer, SequentialOpenExpandsSymbols) {
  std::filesystem::create_directory(dir_ / "data");
  define_symbol("DATA", "data/");
  EXPECT_EQ(opnfil(10, "%data%plant.txt", "UNK"), 0);
  write_line(10, "x");
  EXPECT_EQ(clsfil(10, "KEP"), 0);
  EXPECT_EQ(read_file("data/plant.txt"), "x\n");

  i64 found = 0;
  EXPECT_EQ(inqfil(10, "%DATA%plant.txt", 1, &found), 0);
  EXPECT_EQ(found, vuk::kTrue);
}

TEST_F(FileLayer, FailedSymbolExpansionIsAnErrorAndNoFile) {
  define_symbol("LONG", std::string(90, 'x'));
  capture_console();
  i64 found = 99;
  EXPECT_EQ(inqfil(10, "%LONG%.dat", 1, &found), 1);
  EXPECT_EQ(found, vuk::kFalse);
  EXPECT_EQ(opnfil(10, "%LONG%.dat", "UNK"), 1);
  EXPECT_FALSE(connected(10));
  const std::vector<std::string> out = console();
  EXPECT_EQ(out.size(), 20u);  // the expansion's ten-line box, once per routine
}

TEST_F(FileLayer, InquiryByFileAndByUnit) {
  write_file("here.dat", "");
  struct Case {
    i64 unit;
    const char* name;
    i64 mode;
    i64 ierr;
    i64 exists;
  };
  ASSERT_EQ(opnfil(11, "open.dat", "UNK"), 0);
  for (const Case& c : {Case{10, "here.dat", 1, 0, vuk::kTrue}, Case{10, "gone.dat", 1, 0, 0},
                        Case{10, "HERE.DAT", 1, 0, vuk::kTrue},  // retried without case
                        Case{10, "", 1, 0, 0}, Case{11, "", 2, 0, vuk::kTrue},
                        Case{55, "", 2, 0, 0}, Case{10, "here.dat", 3, 1, 0}}) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
    i64 found = 99;
    EXPECT_EQ(inqfil(c.unit, c.name, c.mode, &found), c.ierr);
    EXPECT_EQ(found, c.exists);
  }
}

TEST_F(FileLayer, InquiryOnPlatformThreeOpensTheCallersUnit) {
  platform(3);
  write_file("here.dat", "");
  i64 found = 0;
  EXPECT_EQ(inqfil(10, "here.dat", 1, &found), 0);
  EXPECT_EQ(found, vuk::kTrue);
  EXPECT_FALSE(connected(10));
  EXPECT_EQ(inqfil(10, "gone.dat", 1, &found), 0);
  EXPECT_EQ(found, vuk::kFalse);
  ASSERT_EQ(opnfil(10, "here.dat", "OLD"), 0);
  EXPECT_EQ(inqfil(10, "", 2, &found), 0);
  EXPECT_EQ(found, vuk::kFalse);  // no connection test there
}

TEST_F(FileLayer, ExtensionIsWrittenAtItsPositionAndTheNameLowered) {
  struct Case {
    i64 code;
    const char* name;
    i64 p;
    const char* ext;
    const char* expected;
  };
  for (const Case& c :
       {Case{12, "PLANT", 6, "RUV", "plant.ruv"}, Case{12, "VUK", 4, "MSG", "vuk.msg"},
        Case{12, "PLANT.OLDEXT", 6, "RUV", "plant.ruv  t"},
        Case{4, "PLANT", 6, "RUV", "plant ruv *"}, Case{12, "'DIR'X", 7, "A", "'DIR'x.a"}}) {
    SCOPED_TRACE(c.name);
    VUK_OPTMCH.computer_type = c.code;
    std::string name = field(c.name);
    VUKFIL(name.data(), c.ext, &c.p, name.size(), std::strlen(c.ext));
    EXPECT_EQ(vuk::frtrim(name), c.expected);
  }
  // Positions at or beyond the ends of the field write only what fits.
  std::string shortname = field("ABCDEFGH", 8);
  const i64 p = 6;
  VUKFIL(shortname.data(), "RUV", &p, shortname.size(), 3);
  EXPECT_EQ(shortname, "abcde.ru");
  const i64 before = -3;
  VUKFIL(shortname.data(), "RUV", &before, shortname.size(), 3);
  EXPECT_EQ(shortname, "  cde.ru");
  for (const i64 far : {std::numeric_limits<i64>::min(), std::numeric_limits<i64>::max()}) {
    VUKFIL(shortname.data(), "RUV", &far, shortname.size(), 3);
    EXPECT_EQ(shortname, "  cde.ru");
  }
}

TEST_F(FileLayer, ClosingAUnitNobodyOpenedIsNoError) {
  EXPECT_EQ(clsfil(55, "KEP"), 0);
  EXPECT_EQ(clsfil(55, "DEL"), 0);
  EXPECT_EQ(clsfil(-4, "DEL"), 0);
}

}  // namespace
