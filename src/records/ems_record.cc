/*
 * Describes the EMS patient record once as a layout table and once as a list of members in the
 * same order, and instantiates RecordCodec on the two. The index key takes its widths from that
 * table as well.
 */
#include "records/ems_record.h"

#include "base/common.h"
#include "records/record_codec_body.h"
#include "records/registry.h"

namespace firelog {

template <>
struct CodecOf<EmsRecord> {
  static constexpr const FileDef& kFile = kEmsPatientFile;

  static constexpr FieldKind kText = FieldKind::kText;
  static constexpr FieldKind kDigits = FieldKind::kDigits;
  static constexpr FieldDef kLayout[] = {
      {"report_number", 1, 8, kText},
      {"patient_number", 9, 3, kDigits},
      {"patient_name", 12, 30, kText, true},
      {"patient_address", 42, 30, kText, true},
      {"city_state_zip", 72, 30, kText, true},
      {"telephone_area", 102, 3, kDigits, true},
      {"telephone_exchange", 105, 3, kDigits, true},
      {"telephone_line", 108, 4, kDigits, true},
      {"age", 112, 2, kDigits},
      {"refused_service", 114, 1, kText},
      {"signed_refusal", 115, 1, kText},
      {"transported_to", 116, 1, kDigits},
      {"patient_condition", 117, 1, kDigits},
      {"deletion_mark", 118, 1, kText},
  };

  // Has to follow kLayout entry by entry: a visit is matched by order and kind, not by name.
  // Swapping telephone_area and telephone_exchange, both three digits wide, would raise no assert
  // and store each in the other's place.
  template <typename Io, typename Record>
  static void transfer(Io& io, Record& r) {
    io.text(r.report_number);
    io.number(r.patient_number);
    io.text(r.patient_name);
    io.text(r.patient_address);
    io.text(r.city_state_zip);
    io.number(r.telephone_area);
    io.number(r.telephone_exchange);
    io.number(r.telephone_line);
    io.number(r.age);
    io.character(r.refused_service);
    io.character(r.signed_refusal);
    io.number(r.transported_to);
    io.number(r.patient_condition);
    io.character(r.deletion_mark);
  }
};

template struct RecordCodec<EmsRecord>;

std::string ems_key(std::string_view report_number, float patient_number) {
  // Entries 0 and 1 supply the widths, so these two fields must stay first. A six-character report
  // number gains two blanks and patient 5 becomes 005, 11 bytes together.
  const auto& layout = CodecOf<EmsRecord>::kLayout;
  return blank_fill(report_number, layout[0].width) + zero_fill(patient_number, layout[1].width);
}

std::string ems_key(const EmsRecord& record) {
  return ems_key(record.report_number, record.patient_number);
}

}  // namespace firelog
