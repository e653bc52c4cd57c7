/*
 * Checks the patient codec in both directions on fixed-position records, along with the key built
 * from report number and patient number. Stored records are 120 bytes, but encoding yields only
 * the 118 that the layout covers. Text fields keep their blanks, while digit fields become
 * integers and come back zero-filled, so a round trip is exact only where the digits were already
 * zero-filled.
 */
#include "records/ems_record.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace firelog {
namespace {

using testing::record_of;
using std::string_view_literals::operator""sv;

// Patient 2 of report 123-4, transported to hospital 3 in fair condition;
// positions 119-120 hold bytes no program wrote.
std::string full_patient() {
  // Positions count from 1 and the gaps are blank. The string at 102 runs through telephone 312
  // 555 0142, age 34, the two refusal marks, hospital 3, condition 2 and a blank deletion mark.
  // The last entry needs the sv suffix, since a plain C string would end at its zero byte.
  return record_of(120, {{1, "123   04002"},
                         {12, "DOE, JOHN"},
                         {42, "12 ELM ST APT 3"},
                         {72, "ELGIN IL 60120"},
                         {102, "312555014234NN32 "},
                         {119, "\xFF\x00"sv}});
}

TEST(EmsRecord, DecodesAPatient) {
  EmsRecord r = EmsCodec::decode(full_patient());
  EXPECT_EQ(r.report_number, "123   04");
  EXPECT_EQ(r.patient_number, 2);
  EXPECT_EQ(r.patient_name, "DOE, JOHN" + std::string(21, ' '));
  EXPECT_EQ(r.patient_address.substr(0, 15), "12 ELM ST APT 3");
  EXPECT_EQ(r.city_state_zip.substr(0, 14), "ELGIN IL 60120");
  EXPECT_EQ(r.telephone_area, 312);
  EXPECT_EQ(r.telephone_exchange, 555);
  EXPECT_EQ(r.telephone_line, 142);
  EXPECT_EQ(r.age, 34);
  EXPECT_EQ(r.refused_service, 'N');
  EXPECT_EQ(r.signed_refusal, 'N');
  EXPECT_EQ(r.transported_to, 3);
  EXPECT_EQ(r.patient_condition, 2);
  EXPECT_EQ(r.deletion_mark, ' ');
  EXPECT_FALSE(r.deleted());
}

TEST(EmsRecord, EncodesTheWrittenPositionsBack) {
  const std::string patient = full_patient();
  EXPECT_EQ(EmsCodec::encode(EmsCodec::decode(patient)), patient.substr(0, 118));
}

TEST(EmsRecord, SignedRefusalAndZeroTelephone) {
  // Telephone 0-0-0 is stored as ten zeros; a signed refusal stores 0 for
  // transported to and condition.
  EmsRecord r;
  r.report_number = "45    00";
  r.patient_number = 1;
  r.refused_service = 'Y';
  r.signed_refusal = 'Y';
  r.deletion_mark = 'D';
  // The twelve zeros are ten for the telephone and two for the age.
  EXPECT_EQ(EmsCodec::encode(r), record_of(118, {{1, "45    00001"}, {102, "000000000000YY00D"}}));
}

TEST(EmsRecord, BlankDigitFieldsBecomeZeros) {
  const std::string patient = record_of(120, {{1, "45    00"}, {12, "ROE, RICHARD"}, {114, "YY"}});
  EmsRecord r = EmsCodec::decode(patient);
  EXPECT_EQ(r.patient_number, 0);
  EXPECT_EQ(r.age, 0);
  EXPECT_EQ(EmsCodec::encode(r),
            record_of(118, {{1, "45    00000ROE, RICHARD"}, {102, "000000000000YY00"}}));
}

TEST(EmsRecord, ShortInputReadsAsBlanks) {
  // The input ends inside the name, at position 14, so the rest of the name and the later fields
  // read as blanks.
  EmsRecord r = EmsCodec::decode("123   04002DOE");
  EXPECT_EQ(r.patient_number, 2);
  EXPECT_EQ(r.patient_name, "DOE" + std::string(27, ' '));
  EXPECT_EQ(r.signed_refusal, ' ');
  EXPECT_EQ(EmsCodec::encode(r).size(), 118u);
}

// The patient number is always three digits in the key. The last case has a blank patient number
// and still gives "000", so key_of goes by the number's value and does not copy positions 9 to 11.
TEST(EmsRecord, KeyIsReportNumberAndThreeDigitPatient) {
  EXPECT_EQ(ems_key("123   04", 2), "123   04002");
  EXPECT_EQ(ems_key("999999  ", 999), "999999  999");
  EXPECT_EQ(EmsCodec::key_of(full_patient()), "123   04002");
  EXPECT_EQ(EmsCodec::key_of(record_of(120, {{1, "8     01"}})), "8     01000");
}

}  // namespace
}  // namespace firelog
