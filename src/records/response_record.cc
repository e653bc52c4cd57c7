/*
 * Supplies the response record's side of the shared record codec: a table of field positions, a
 * walk over the members of the working form, and the handling of the bytes after the last field.
 * The table and the walk are tied only by their order, so a field added, removed or moved in one
 * has to change in the other at the same place. Decoding fills a ResponseRecord from the bytes and
 * encoding rebuilds the bytes from it, which lets a caller change a few members and write the
 * whole record back.
 */
#include "records/response_record.h"

#include "base/common.h"
#include "records/record_codec_body.h"
#include "records/registry.h"

namespace firelog {

// This specialisation has to stand before the explicit instantiation at the end, because a
// template may not be specialised after a use has already instantiated it.
template <>
struct CodecOf<ResponseRecord> {
  static constexpr const FileDef& kFile = kResponseFile;

  // The kind in a row goes with the call that moves the field in transfer: kText rows go through
  // io.text or io.character, kDigits rows through io.number. A row gives name, 1-based position,
  // width and kind, and each starts where the one before ends: time_dismissed at 9 with width 4
  // puts activity_type at 13. Changing a width therefore moves every later position.
  static constexpr FieldKind kText = FieldKind::kText;
  static constexpr FieldKind kDigits = FieldKind::kDigits;
  // clang-format off
  static constexpr FieldDef kLayout[] = {
      {"report_number", 1, 8, kText},
      {"time_dismissed", 9, 4, kDigits},
      {"activity_type", 13, 1, kDigits},
      {"mutual_aid", 14, 1, kText},
      {"department_id_1", 15, 5, kText},
      {"department_id_2", 20, 5, kText},
      {"department_id_3", 25, 5, kText},
      {"department_id_4", 30, 5, kText},
      {"department_id_5", 35, 5, kText},
      {"department_id_6", 40, 5, kText},
      {"department_id_7", 45, 5, kText},
      {"department_id_8", 50, 5, kText},
      {"department_id_9", 55, 5, kText},
      {"department_id_10", 60, 5, kText},
      {"department_id_11", 65, 5, kText},
      {"department_id_12", 70, 5, kText},
      {"station_1", 75, 2, kText},
      {"station_2", 77, 2, kText},
      {"station_3", 79, 2, kText},
      {"station_4", 81, 2, kText},
      {"station_5", 83, 2, kText},
      {"station_6", 85, 2, kText},
      {"station_7", 87, 2, kText},
      {"station_8", 89, 2, kText},
      {"station_9", 91, 2, kText},
      {"station_10", 93, 2, kText},
      {"unit_1", 95, 3, kText},
      {"unit_2", 98, 3, kText},
      {"unit_3", 101, 3, kText},
      {"unit_4", 104, 3, kText},
      {"unit_5", 107, 3, kText},
      {"unit_6", 110, 3, kText},
      {"unit_7", 113, 3, kText},
      {"unit_8", 116, 3, kText},
      {"unit_9", 119, 3, kText},
      {"unit_10", 122, 3, kText},
      {"unit_11", 125, 3, kText},
      {"unit_12", 128, 3, kText},
      {"unit_13", 131, 3, kText},
      {"unit_14", 134, 3, kText},
      {"unit_15", 137, 3, kText},
      {"unit_16", 140, 3, kText},
      {"unit_17", 143, 3, kText},
      {"unit_18", 146, 3, kText},
      {"unit_19", 149, 3, kText},
      {"unit_20", 152, 3, kText},
      {"battalion_1", 155, 2, kText},
      {"battalion_2", 157, 2, kText},
      {"battalion_3", 159, 2, kText},
      {"alerted_chief", 161, 1, kText},
      {"alerted_deputy", 162, 1, kText},
      {"alerted_chaplain", 163, 1, kText},
      {"alerted_other", 164, 1, kText},
      {"alerted_other_name", 165, 10, kText},
      {"police_code_1", 175, 1, kDigits},
      {"police_code_2", 176, 1, kDigits},
      {"send_to_chief", 177, 1, kText},
      {"send_to_dc", 178, 1, kText},
      {"send_to_fpb", 179, 1, kText},
      {"send_to_to", 180, 1, kText},
      {"send_to_co", 181, 1, kText},
      {"send_to_ems", 182, 1, kText},
      {"send_to_billing", 183, 1, kText},
      {"send_to_tollway", 184, 1, kText},
      {"send_to_special_handling", 185, 1, kText},
      {"equipment_quantity_1", 186, 1, kDigits},
      {"equipment_quantity_2", 187, 1, kDigits},
      {"equipment_quantity_3", 188, 1, kDigits},
      {"equipment_quantity_4", 189, 1, kDigits},
      {"equipment_quantity_5", 190, 1, kDigits},
      {"equipment_quantity_6", 191, 1, kDigits},
      {"equipment_quantity_7", 192, 1, kDigits},
      {"equipment_quantity_8", 193, 1, kDigits},
      {"equipment_quantity_9", 194, 1, kDigits},
      {"equipment_quantity_10", 195, 1, kDigits},
      {"equipment_quantity_11", 196, 1, kDigits},
      {"equipment_quantity_12", 197, 1, kDigits},
      {"equipment_quantity_13", 198, 1, kDigits},
      {"equipment_quantity_14", 199, 1, kDigits},
      {"equipment_quantity_15", 200, 1, kDigits},
      {"equipment_quantity_16", 201, 1, kDigits},
      {"equipment_quantity_17", 202, 1, kDigits},
      {"equipment_quantity_18", 203, 1, kDigits},
      {"equipment_quantity_19", 204, 1, kDigits},
      {"equipment_quantity_20", 205, 1, kDigits},
      {"equipment_quantity_21", 206, 1, kDigits},
      {"equipment_quantity_22", 207, 1, kDigits},
      {"equipment_quantity_23", 208, 1, kDigits},
      {"equipment_quantity_24", 209, 1, kDigits},
      {"equipment_quantity_25", 210, 1, kDigits},
      {"equipment_quantity_26", 211, 1, kDigits},
      {"equipment_quantity_27", 212, 1, kDigits},
      {"equipment_quantity_28", 213, 1, kDigits},
      {"equipment_quantity_29", 214, 1, kDigits},
      {"equipment_quantity_30", 215, 1, kDigits},
      {"value_structure", 216, 9, kDigits},
      {"value_contents", 225, 9, kDigits},
      {"value_vehicle", 234, 9, kDigits},
      {"loss_structure", 243, 9, kDigits},
      {"loss_contents", 252, 9, kDigits},
      {"loss_vehicle", 261, 9, kDigits},
      {"details_1", 270, 50, kText},
      {"details_2", 320, 50, kText},
      {"details_3", 370, 50, kText},
      {"details_4", 420, 50, kText},
      {"probable_cause_1", 470, 50, kText},
      {"probable_cause_2", 520, 50, kText},
      {"duty_performed_1", 570, 50, kText},
      {"duty_performed_2", 620, 50, kText},
      {"remarks_1", 670, 50, kText},
      {"remarks_2", 720, 50, kText},
      {"remarks_3", 770, 50, kText},
      {"remarks_4", 820, 50, kText},
      {"remarks_5", 870, 50, kText},
      {"call_date", 920, 6, kDigits},
      {"time_of_call", 926, 4, kDigits},
      {"deletion_mark", 930, 1, kText},
      {"reserved_931", 931, 1, kText},
      {"address", 932, 40, kText},
      {"zip_code", 972, 5, kDigits},
      {"occupant", 977, 20, kText},
      {"occupant_phone_area", 997, 3, kDigits},
      {"occupant_phone_exchange", 1000, 3, kDigits},
      {"occupant_phone_line", 1003, 4, kDigits},
      {"room", 1007, 5, kText},
      {"owner", 1012, 20, kText},
      {"owner_address", 1032, 25, kText},
      {"owner_phone_area", 1057, 3, kDigits},
      {"owner_phone_exchange", 1060, 3, kDigits},
      {"owner_phone_line", 1063, 4, kDigits},
      {"injuries_firefighters", 1067, 3, kDigits},
      {"injuries_civilians", 1070, 3, kDigits},
      {"fatalities_firefighters", 1073, 3, kDigits},
      {"fatalities_civilians", 1076, 3, kDigits},
      {"mobile_year", 1079, 2, kDigits},
      {"mobile_make", 1081, 15, kText},
      {"mobile_model", 1096, 15, kText},
      {"mobile_serial_number", 1111, 20, kText},
      {"mobile_licence_number", 1131, 10, kText},
      {"reserved_1141", 1141, 3, kText},
  };
  // clang-format on

  // The members of the working form in the order of kLayout, one call per
  // field, piece by piece. Decoding and encoding both run through this list.
  template <typename Io, typename Record>
  static void transfer(Io& io, Record& r) {
    // Piece 1, positions 1-215: times, activity, mutual aid, stations, units,
    // battalions, who was alerted, police, copies, special equipment.
    io.text(r.report_number);
    io.number(r.time_dismissed);
    io.number(r.activity_type);
    io.character(r.mutual_aid);
    // An array passed whole stands for a run of neighbouring rows: these twelve texts of 5 are
    // department_id_1 to department_id_12, positions 15-74. The array size in ResponseRecord and
    // the number of rows must agree, or every later member is matched with the wrong row.
    io.text(r.department_ids);
    io.text(r.stations);
    io.text(r.units);
    io.text(r.battalions);
    io.character(r.alerted_chief);
    io.character(r.alerted_deputy);
    io.character(r.alerted_chaplain);
    io.character(r.alerted_other);
    io.text(r.alerted_other_name);
    io.number(r.police_code_1);
    io.number(r.police_code_2);
    // The flags go one by one in the order of the SendTo values, kSendChief at position 177 to
    // kSendSpecialHandling at 185, so reordering that enum would change what stored records mean.
    // The loop variable is a reference because decoding has to store into the array; a copy would
    // lose the flag read.
    for (auto& flag : r.send_reports_to) io.character(flag);
    // Thirty quantities of one digit each fill positions 186-215, so a quantity above 9 has no
    // room in the record. Element k-1 lies at position 185+k, which puts the thirtieth at 215.
    io.number(r.equipment_quantities);
    // Piece 2, positions 216-469: values, losses, details of incident.
    io.number(r.estimated_values);
    // Both amount arrays follow AmountKind, so the vehicle loss, element 2, is at 261. They are
    // doubles because nine digits go beyond the whole numbers a float holds exactly, which end at
    // 16777216.
    io.number(r.estimated_losses);
    io.text(r.details);
    // Piece 3, positions 470-719: probable cause, duty performed, remarks 1.
    io.text(r.probable_cause);
    io.text(r.duty_performed);
    // The remarks lie across two pieces: the first line ends piece 3 at position 719 and the loop
    // below takes the other four, positions 720-919. The lines still follow each other without a
    // gap, so the order of the layout is kept.
    io.text(r.remarks[0]);
    // Piece 4, positions 720-931: remarks 2-5, call date and time, mark.
    for (size_t i = 1; i < r.remarks.size(); ++i) io.text(r.remarks[i]);
    // Six digits stay below 16777216, so a yymmdd date such as 991231 is exact in a float.
    io.number(r.call_date);
    io.number(r.time_of_call);
    // The mark travels with the other fields. A marked record that is decoded, changed and written
    // back whole, as refresh_from_incidents does, therefore stays marked.
    io.character(r.deletion_mark);
    io.character(r.reserved_931);
    // Piece 5, positions 932-1143: the incident's location data.
    io.text(r.address);
    io.number(r.zip_code);
    io.text(r.occupant);
    // A phone number is kept as three numbers of 3, 3 and 4 digits. Each part is exact in a float,
    // while all ten digits in one would lose the last ones.
    io.number(r.occupant_phone_area);
    io.number(r.occupant_phone_exchange);
    io.number(r.occupant_phone_line);
    io.text(r.room);
    io.text(r.owner);
    io.text(r.owner_address);
    io.number(r.owner_phone_area);
    io.number(r.owner_phone_exchange);
    io.number(r.owner_phone_line);
    io.number(r.injuries_firefighters);
    io.number(r.injuries_civilians);
    io.number(r.fatalities_firefighters);
    io.number(r.fatalities_civilians);
    io.number(r.mobile_year);
    io.text(r.mobile_make);
    io.text(r.mobile_model);
    io.text(r.mobile_serial_number);
    io.text(r.mobile_licence_number);
    // This is the last member with a row in kLayout and ends at position 1143, which is
    // kFieldLength.
    io.text(r.reserved_1141);
  }

  // Positions 1144-1145 belong to no field: they go back as the read
  // brought them.
  static constexpr FieldDef kTail = {"tail", ResponseRecord::kFieldLength + 1,
                                     ResponseRecord::kLength - ResponseRecord::kFieldLength};
  // Takes the two bytes that transfer does not reach, by treating them as one more text field:
  // kTail starts at 1143 + 1 = 1144 and is 1145 - 1143 = 2 wide.
  static void read_rest(std::string_view bytes, ResponseRecord& r) {
    r.tail = FieldReader(bytes).text(kTail);
  }
  // The tail is brought to exactly two characters, so a record whose tail was set shorter or
  // longer still encodes to its full length.
  static std::string rest(const ResponseRecord& r) { return blank_fill(r.tail, kTail.width); }
};

// Generates the codec's members in this file, where both the template bodies and the
// specialisation above are visible. Files that include only response_record.h rely on these when
// they use ResponseCodec.
template struct RecordCodec<ResponseRecord>;

// Index keys have a fixed width, so a short text is padded before it is compared. Padding does not
// add a suffix: "123" becomes "123" and five blanks, which is not the key "123   00".
std::string response_key(std::string_view report_number) {
  return blank_fill(report_number, ResponseRecord::kKeyWidth);
}

}  // namespace firelog
