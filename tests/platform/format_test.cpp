// Edit-descriptor output. Every expected field was worked out from the language standard's
// output-editing rules and confirmed against a reference Fortran run-time.
#include "platform/fortran/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vuk::fortran {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct IntCase {
  std::int64_t v;
  int w, m;
  const char* want;
};

TEST(FormatInteger, FieldsMinimumDigitsAndOverflow) {
  const IntCase cases[] = {
      {42, 5, -1, "   42"},
      {-42, 5, -1, "  -42"},
      {-420, 3, -1, "***"},  // the sign needs a column too
      {-420, 0, -1, "-420"},
      {-42, 6, 4, " -0042"},
      {0, 6, 0, "      "},  // Iw.0 writes zero as blanks
      {0, 0, 0, " "},
      {7, 0, 3, "007"},
      {0, 0, -1, "0"},
      {12345678, 8, -1, "12345678"},
      {123456789, 8, -1, "********"},
      {INT64_MIN, 20, -1, "-9223372036854775808"},
      {INT64_MIN, 19, -1, "*******************"},
      {5, 3, 5, "***"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fmt_i(c.v, c.w, c.m), c.want) << c.v << " I" << c.w << "." << c.m;
}

struct RealCase {
  double v;
  int w, d, k;
  const char* want;
};

TEST(FormatFixed, RoundingLeadingZeroAndSign) {
  const RealCase cases[] = {
      {0.5, 6, 3, 0, " 0.500"},
      {0.5, 4, 3, 0, ".500"},  // no room for the optional zero
      {-0.5, 4, 3, 0, "****"},
      {-0.5, 5, 3, 0, "-.500"},
      {-0.0001, 6, 3, 0, "-0.000"},  // a negative value keeps its sign when it rounds to zero
      {-0.0, 6, 3, 0, "-0.000"},
      {0.5, 0, 3, 0, ".500"},
      {-0.5, 0, 3, 0, "-.500"},
      {0.125, 5, 2, 0, " 0.12"},  // exact ties go to the even digit
      {0.375, 5, 2, 0, " 0.38"},
      {2.5, 3, 0, 0, " 2."},
      {3.5, 3, 0, 0, " 4."},
      {0.35, 6, 1, 0, "   0.3"},  // 0.35 is stored just below the tie
      {0.45, 6, 1, 0, "   0.5"},  // and 0.45 just above it
      {0.0005, 6, 3, 0, " 0.001"},
      {0.4, 3, 0, 0, " 0."},
      {0.4, 2, 0, 0, "0."},
      {0.4, 1, 0, 0, "*"},  // the zero is the only digit and may not be dropped
      {0.4, 0, 0, 0, "0."},
      {12.6, 0, 0, 0, "13."},
      {123.456, 5, 2, 0, "*****"},
      {999.9995, 10, 3, 0, "  1000.000"},  // rounding carries into a new digit
      {999.9995, 8, 3, 0, "1000.000"},
      {1e15, 10, 3, 0, "**********"},
      {1.23456, 8, 2, 1, "   12.35"},  // 1P multiplies by ten
      {123.456, 8, 2, -1, "   12.35"},
      {123.456, 8, 1, -3, "     0.1"},
      {623.456, 8, 1, -3, "     0.6"},
      {623.456, 8, 1, -5, "     0.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fmt_f(c.v, c.w, c.d, c.k), c.want) << c.v << " " << c.k << "PF" << c.w << "." << c.d;
}

struct ExpCase {
  double v;
  int w, d, e, k;
  const char* want;
};

TEST(FormatExponent, MantissaScaleAndExponentForms) {
  const ExpCase cases[] = {
      {1234.5, 12, 5, 0, 0, " 0.12345E+04"},
      {1234.5, 12, 5, 0, 1, " 1.23450E+03"},
      {1234.5, 12, 5, 0, 2, " 12.3450E+02"},
      {1234.5, 12, 5, 0, -2, " 0.00123E+06"},
      {1234.5, 12, 5, 0, 6, " 123450.E-02"},
      {1234.5, 12, 5, 0, 7, "************"},  // scale factor out of range
      {0.5, 9, 3, 0, 0, "0.500E+00"},
      {0.5, 8, 3, 0, 0, ".500E+00"},  // the leading zero goes first
      {-0.5, 8, 3, 0, 0, "********"},
      {-0.5, 9, 3, 0, 0, "-.500E+00"},
      {0.0, 12, 5, 0, 0, " 0.00000E+00"},
      {0.0, 12, 5, 0, 1, " 0.00000E+00"},
      {-0.0, 12, 5, 0, 0, "-0.00000E+00"},
      {9.999995, 12, 5, 0, 1, " 1.00000E+01"},
      {0.12355, 10, 3, 0, 0, " 0.124E+00"},
      {0.9995, 10, 3, 0, 0, " 0.100E+01"},
      {1e100, 12, 5, 0, 0, " 0.10000+101"},  // three-digit exponents lose the letter
      {1e-100, 12, 5, 0, 0, " 0.10000E-99"},
      {1e-99, 12, 5, 0, 0, " 0.10000E-98"},
      {std::numeric_limits<double>::max(), 12, 4, 0, 0, "  0.1798+309"},
      {1e300, 12, 5, 4, 0, ".10000E+0301"},
      {1e30, 12, 5, 1, 0, "************"},  // exponent needs more than e digits
      {1e3, 12, 5, 1, 0, "  0.10000E+4"},
      {-1e-300, 14, 7, 0, 1, "-1.0000000-300"},
      {5.0, 10, 0, 0, 1, "    5.E+00"},
      {5.0, 10, 0, 0, 0, "**********"},  // E10.0 needs a positive scale factor
      {5.0, 5, 3, 0, 0, "*****"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fmt_e(c.v, c.w, c.d, c.e, c.k), c.want)
        << c.v << " " << c.k << "PE" << c.w << "." << c.d << "E" << c.e;
}

TEST(FormatExponent, DUsesLetterD) {
  EXPECT_EQ(fmt_d(1e3, 12, 5), " 0.10000D+04");
  EXPECT_EQ(fmt_d(1e-3, 12, 5, 1), " 1.00000D-03");
  EXPECT_EQ(fmt_d(1e-300, 12, 5), " 0.10000-299");
  EXPECT_EQ(fmt_d(-2.5, 12, 5, 1), "-2.50000D+00");
}

TEST(FormatGeneral, SwitchesBetweenFixedAndExponentForms) {
  const ExpCase cases[] = {
      {1234.5, 12, 5, 0, 0, "  1234.5    "},
      {123456.0, 12, 5, 0, 0, " 0.12346E+06"},
      {99999.4, 12, 5, 0, 0, "  99999.    "},
      {99999.5, 12, 5, 0, 0, " 0.10000E+06"},  // rounds to 10^d: exponent form
      {0.1, 12, 5, 0, 0, " 0.10000    "},
      {0.09999999, 12, 5, 0, 0, " 0.10000    "},  // rounds up into the fixed range
      {0.099999, 12, 5, 0, 0, " 0.99999E-01"},
      {9.9999999, 12, 5, 0, 0, "  10.000    "},
      {0.0, 12, 5, 0, 0, "  0.0000    "},
      {-0.0, 12, 5, 0, 0, " -0.0000    "},
      {1e-3, 12, 5, 0, 0, " 0.10000E-02"},
      {-1e-3, 12, 5, 0, 0, "-0.10000E-02"},
      {-1e3, 12, 5, 0, 0, " -1000.0    "},
      {1e100, 12, 5, 0, 0, " 0.10000+101"},
      {1234.5, 12, 5, 0, 1, "  1234.5    "},  // the scale factor leaves the fixed form alone
      {0.5, 12, 5, 0, 1, " 0.50000    "},
      {1234567.5, 12, 5, 0, 1, " 1.23457E+06"},
      {0.01, 12, 5, 0, 1, " 1.00000E-02"},
      {5e10, 12, 5, 0, 2, " 50.0000E+09"},
      {1234.5, 12, 5, 3, 0, " 1234.5     "},  // Ee: e+2 trailing blanks
      {0.01, 12, 5, 3, 0, "0.10000E-001"},
      {1.5, 10, 1, 0, 0, "    2.    "},
      // 0.995 is stored just below the boundary 1 - 0.5E-2: the fixed form with s = 0, judged
      // on the exact value (a run-time that compares in floating point writes " 1.0").
      {0.995, 8, 2, 0, 0, "0.99    "},
      {1.5, 5, 1, 0, 0, "*****"},  // the whole field is starred, not just the F part
      {1.5, 3, 1, 0, 0, "***"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fmt_g(c.v, c.w, c.d, c.e, c.k), c.want)
        << c.v << " " << c.k << "PG" << c.w << "." << c.d << "E" << c.e;
}

TEST(FormatGeneral, MinimalWidth) {
  EXPECT_EQ(fmt_g(1.5, 0, 0), "1.5000000000000000");
  EXPECT_EQ(fmt_g(0.1, 0, 0), "0.10000000000000001");
  EXPECT_EQ(fmt_g(1e20, 0, 0), "0.10000000000000000E+21");
  EXPECT_EQ(fmt_g(1.5, 0, 3), "1.50");
  EXPECT_EQ(fmt_g(1.5e10, 0, 3), "0.150E+11");
  EXPECT_EQ(fmt_g(1e-5, 0, 3), "0.100E-4");
  EXPECT_EQ(fmt_g(-0.01, 0, 0), "-0.10000000000000000E-1");
  EXPECT_EQ(fmt_g(1e300, 0, 0), "0.10000000000000001E+301");
}

TEST(FormatSpecialValues, NaNAndInfinityInEveryRealForm) {
  EXPECT_EQ(fmt_f(kInf, 10, 3), "  Infinity");
  EXPECT_EQ(fmt_f(-kInf, 10, 3), " -Infinity");
  EXPECT_EQ(fmt_f(kInf, 8, 3), "Infinity");
  EXPECT_EQ(fmt_f(-kInf, 8, 3), "    -Inf");
  EXPECT_EQ(fmt_f(-kInf, 4, 3), "-Inf");
  EXPECT_EQ(fmt_f(-kInf, 3, 3), "***");
  EXPECT_EQ(fmt_f(kInf, 3, 3), "Inf");
  EXPECT_EQ(fmt_f(kInf, 2, 3), "**");
  EXPECT_EQ(fmt_f(kNaN, 10, 3), "       NaN");
  EXPECT_EQ(fmt_f(kNaN, 2, 1), "**");
  EXPECT_EQ(fmt_f(-kInf, 0, 3), "-Inf");
  EXPECT_EQ(fmt_f(kNaN, 0, 3), "NaN");
  EXPECT_EQ(fmt_e(kNaN, 12, 4), "         NaN");
  EXPECT_EQ(fmt_d(-kInf, 12, 4), "   -Infinity");
  EXPECT_EQ(fmt_g(-kInf, 12, 4), "   -Infinity");
  EXPECT_EQ(fmt_g(kNaN, 12, 4), "         NaN");
}

TEST(FormatCharacterAndLogical, AlignmentAndTruncation) {
  EXPECT_EQ(fmt_a("ab", 5), "   ab");
  EXPECT_EQ(fmt_a("abcd", 2), "ab");
  EXPECT_EQ(fmt_a("abcd"), "abcd");
  EXPECT_EQ(fmt_a("abcd", 0), "");
  EXPECT_EQ(fmt_l(true, 3), "  T");
  EXPECT_EQ(fmt_l(false, 1), "F");
}

TEST(FormatListDirected, IntegersAndReals) {
  EXPECT_EQ(list_int(42), std::string(18, ' ') + "42");
  EXPECT_EQ(list_int(INT64_MIN), "-9223372036854775808");
  const struct {
    double v;
    const char* want;
  } reals[] = {
      {1.0, "  1.0000000000000000     "},
      {-1.0, " -1.0000000000000000     "},
      {0.0, "  0.0000000000000000     "},
      {0.1, " 0.10000000000000001     "},
      {123.456, "  123.45600000000000     "},
      {1e16, "  10000000000000000.     "},
      {1e17, "  1.0000000000000000E+017"},
      {1e-5, "  1.0000000000000001E-005"},
      {0.09999999999999998, "  9.9999999999999978E-002"},
      {-1e-300, " -1.0000000000000000E-300"},
      {std::numeric_limits<double>::max(), "  1.7976931348623157E+308"},
      {kNaN, "                      NaN"},
      {-kInf, "                -Infinity"},
  };
  for (const auto& c : reals) EXPECT_EQ(list_real(c.v), c.want) << c.v;
}

TEST(FormatBadArguments, RefusedWithoutCrash) {
  EXPECT_EQ(fmt_i(1, -1), "");
  EXPECT_EQ(fmt_f(1.0, -3, 2), "");
  EXPECT_EQ(fmt_f(1.0, 6, -1), "******");
  EXPECT_EQ(fmt_e(1.0, 6, -2), "******");
  EXPECT_EQ(fmt_g(1.0, 6, -2), "******");
  EXPECT_EQ(fmt_f(1.0, kMaxFieldWidth + 1, 2), "");
  EXPECT_EQ(fmt_a("x", kMaxFieldWidth + 1), "");
  EXPECT_EQ(fmt_f(1.0, 6, 2, 2000000000), "******");
  // A huge field works.
  const std::string wide = fmt_f(-2.5, 10000, 3);
  ASSERT_EQ(wide.size(), 10000u);
  EXPECT_EQ(wide.substr(9994), "-2.500");
  EXPECT_EQ(wide.find_first_not_of(' '), 9994u);
  const std::string many = fmt_e(1.0 / 3.0, 2000, 1900, 0, 1);
  ASSERT_EQ(many.size(), 2000u);
  EXPECT_EQ(many.substr(0, 100).find_first_not_of(' '), 94u);
  EXPECT_EQ(many.substr(94, 8), "3.333333");
  EXPECT_EQ(many.substr(many.size() - 4), "E-01");
}

// format(): the interpreter.

std::vector<std::string> records(std::string_view fmt, const std::vector<FormatItem>& items) {
  const FormatResult r = format(fmt, items);
  EXPECT_EQ(r.error, "") << fmt;
  return r.records;
}

using Records = std::vector<std::string>;

TEST(FormatInterpreter, LiteralsAndPositioning) {
  EXPECT_EQ(records("(' it''s', \"x\"\"y\", 'a\"b')", {}), Records{" it'sx\"ya\"b"});
  EXPECT_EQ(records("(A,5X,']')", {std::string_view("ab")}), Records{"ab     ]"});
  EXPECT_EQ(records("(A,5X)", {std::string_view("ab")}), Records{"ab"});  // X alone adds nothing
  EXPECT_EQ(records("(A,T10,A)", {std::string_view("ab"), std::string_view("cd")}),
            Records{"ab       cd"});
  EXPECT_EQ(records("(A,T2,A)", {std::string_view("abcdef"), std::string_view("X")}),
            Records{"aXcdef"});
  EXPECT_EQ(records("(A,TL3,A,TR2,A)",
                    {std::string_view("abcdef"), std::string_view("X"), std::string_view("Y")}),
            Records{"abcXefY"});
  EXPECT_EQ(records("('a',TL9,'b')", {}), Records{"b"});  // cannot tab left of the record
  EXPECT_EQ(records("('a',/,'b',//)", {}), (Records{"a", "b", "", ""}));
  EXPECT_EQ(records("('a',2/'b')", {}), (Records{"a", "", "b"}));
  EXPECT_EQ(records("()", {}), Records{""});
  EXPECT_EQ(records("(2X)", {}), Records{""});
}

TEST(FormatInterpreter, DataDescriptorsAndScaleFactor) {
  EXPECT_EQ(records("(1X,A,I6,1P,D12.5)", {std::string_view("n="), std::int64_t{-42}, 1234.5}),
            Records{" n=   -42 1.23450D+03"});
  // The scale factor stays in force for later F editing, even after reversion.
  EXPECT_EQ(records("(1P,E12.4,F8.3)", {1.5, 1.5, 2.5}),
            (Records{"  1.5000E+00  15.000", "  2.5000E+00"}));
  EXPECT_EQ(records("(1X,1P,E12.4,(F8.3))", {1.5, 1.5, 2.5}),
            (Records{"   1.5000E+00  15.000", "  25.000"}));
  EXPECT_EQ(records("(1PE12.5,0PE12.5,-1PF6.1)", {1234.5, 1234.5, 50.0}),
            Records{" 1.23450E+03 0.12345E+04   5.0"});
  EXPECT_EQ(records("(i5.3, f6.2, g12.5e3, l3, a3, e10.3e1)",
                    {std::int64_t{7}, 2.345, 0.01, true, std::string_view("xyz"), 12.0}),
            Records{"  007  2.350.10000E-001  Txyz  0.120E+2"});
  EXPECT_EQ(records("(3G10.3)", {std::int64_t{5}, true, std::string_view("abc")}),
            Records{"         5         T       abc"});
  EXPECT_EQ(records("(I0,'|',F0.2,'|',G0,'|',G0,'|',G0)",
                    {std::int64_t{-5}, 0.25, 1.5, std::int64_t{42}, false}),
            Records{"-5|.25|1.5000000000000000|42|F"});
  EXPECT_EQ(records("(' ( I 5 ) ', I 1 0)", {std::int64_t{3}}), Records{" ( I 5 )          3"});
}

TEST(FormatInterpreter, RepeatsGroupsAndReversion) {
  const std::vector<FormatItem> eight = {std::int64_t{1}, std::int64_t{2}, std::int64_t{3},
                                         std::int64_t{4}, std::int64_t{5}, std::int64_t{6},
                                         std::int64_t{7}, std::int64_t{8}};
  // Reversion starts a new record at the last top-level group, with its repeat count.
  EXPECT_EQ(records("(1X,'hd',2(I2,'x'),I3)", eight),
            (Records{" hd 1x 2x  3", " 4x 5x  6", " 7x 8x"}));
  EXPECT_EQ(records("(1X,2(I2,'x'),2(I3,'y'),I3)", eight),
            (Records{"  1x 2x  3y  4y  5", "  6y  7y  8"}));
  EXPECT_EQ(records("(2(1X,2(I1)),'|')", eight), (Records{" 12 34|", " 56 78|"}));
  // Without groups the whole format is used again.
  EXPECT_EQ(records("(2I3)", {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}}),
            (Records{"  1  2", "  3"}));
  EXPECT_EQ(records("('a',I3,'b')", {std::int64_t{1}, std::int64_t{2}}),
            (Records{"a  1b", "a  2b"}));
  // Output stops at the first data descriptor without an item, or at a colon.
  EXPECT_EQ(records("(3(I3,','))", {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}}),
            Records{"  1,  2,  3,"});
  EXPECT_EQ(records("(3(I3,:,','))", {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}}),
            Records{"  1,  2,  3"});
  EXPECT_EQ(records("('n=',I3,' m=',I3)", {std::int64_t{1}}), Records{"n=  1 m="});
  EXPECT_EQ(records("(5D12.5)", {1.0, 2.0}), Records{" 0.10000D+01 0.20000D+01"});
}

TEST(FormatInterpreter, DollarKeepsTheLineOpen) {
  const FormatResult prompt = format("(' Enter value [',I8,'] : ',$)", {std::int64_t{42}});
  EXPECT_EQ(prompt.error, "");
  EXPECT_EQ(prompt.records, Records{" Enter value [      42] : "});
  EXPECT_FALSE(prompt.advance);
  const FormatResult wide = format("(' Enter value [',I8,'] : ',$)", {std::int64_t{123456789}});
  EXPECT_EQ(wide.records, Records{" Enter value [********] : "});
  const FormatResult mid = format("(A,$,A)", {std::string_view("p"), std::string_view("q")});
  EXPECT_EQ(mid.records, Records{"pq"});
  EXPECT_FALSE(mid.advance);
  // A cut-down format from a fixed buffer: trailing blanks and text after the end are ignored.
  const FormatResult plain = format("(' [',A1,'] : ')  x'yz", {std::string_view("Y")});
  EXPECT_EQ(plain.records, Records{" [Y] : "});
  EXPECT_TRUE(plain.advance);
}

TEST(FormatInterpreter, InvalidFormatsGiveAnError) {
  const char* bad[] = {
      "",        "I5",       "(I5",       "((I5)",     "(' abc',I8,",    "(' abc)",
      "(\"abc)", "(I5,,I5)", "(I5,)",     "(Q5)",      "(F8)",           "(F8.)",
      "(F8.-1)", "(E0.3)",   "(E12.5E0)", "(D12.5E3)", "(I3.5)",         "(-I5)",
      "(0I5)",   "(T0)",     "(TL)",      "(P)",       "(I99999999999)", "(L)",
      "(A0)",    "(G0.3E2)",
  };
  for (const char* f : bad) {
    const FormatResult r = format(f, {std::int64_t{1}});
    EXPECT_NE(r.error, "") << f;
    EXPECT_TRUE(r.records.empty()) << f;
  }
  EXPECT_EQ(format("(I5,,I5)", {}).error, "Missing edit descriptor at column 5 of format");
  std::string deep(100, '(');
  deep += "I5" + std::string(100, ')');
  EXPECT_NE(format(deep, {std::int64_t{1}}).error, "");
}

TEST(FormatInterpreter, ItemFaultsGiveAnError) {
  const FormatResult r = format("(I5,F6.2)", {std::int64_t{1}, std::int64_t{2}});
  EXPECT_EQ(r.error, "Item 2: F editing needs a real, got an integer");
  EXPECT_EQ(r.records, Records{"    1"});  // what was written before the fault
  EXPECT_NE(format("(A)", {1.0}).error, "");
  EXPECT_NE(format("(L2)", {std::int64_t{1}}).error, "");
  EXPECT_NE(format("(I3)", {true}).error, "");
  EXPECT_NE(format("(7PE12.5)", {1.0}).error, "");
  // Items left over with no data descriptor to take them.
  EXPECT_NE(format("('x')", {std::int64_t{1}}).error, "");
  EXPECT_NE(format("(I3,('x'))", {std::int64_t{1}, std::int64_t{2}}).error, "");
}

TEST(FormatInterpreter, HugeRepeatsAndWidthsAreBounded) {
  const FormatResult wide = format("(F10000.3)", {1.5});
  EXPECT_EQ(wide.error, "");
  ASSERT_EQ(wide.records.size(), 1u);
  EXPECT_EQ(wide.records[0].size(), 10000u);
  EXPECT_NE(format("(1000000(1000000('x')))", {}).error, "");
  EXPECT_NE(format("(1000000(1000000(T1)))", {}).error, "");
  EXPECT_NE(format("(1000000(1000000(/)))", {}).error, "");
  const std::vector<FormatItem> many(200, FormatItem{1.0});
  EXPECT_NE(format("(F1000000.1)", many).error, "");
}

}  // namespace
}  // namespace vuk::fortran
