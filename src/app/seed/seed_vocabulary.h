// The fixed vocabulary of the demo data set that `firelog seed` makes: the
// department, its master information, its mutual aid partners and members,
// its streets and units, and the incident classifications with the code
// descriptions that go into KZR06001.DAT. Every code a seeded incident
// record carries comes from these tables, so every one has its description.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace firelog::seed {

inline constexpr std::string_view kDepartmentId = "06021";
inline constexpr std::string_view kDepartmentName = "MAPLE GROVE FIRE DEPARTMENT";

// Master information: five call titles, ten station slots (two blanks: an
// empty slot), five police departments, five hospitals, thirty items of
// special equipment.
extern const std::array<std::string_view, 5> kCallTitles;
extern const std::array<std::string_view, 10> kStationSlots;
extern const std::array<std::string_view, 5> kPoliceDepartments;
extern const std::array<std::string_view, 5> kHospitals;
extern const std::array<std::string_view, 30> kEquipment;

struct Department {
  std::string_view id;  // as typed; stored left-justified
  std::string_view name;
};
std::span<const Department> mutual_aid_departments();

struct Member {
  int id;  // stored right-justified in five characters
  std::string_view name;
  bool officer;
};
std::span<const Member> members();

// A unit and the station it runs from (a station number of the master
// information, right-justified).
struct Unit {
  std::string_view name;  // three characters
  std::string_view station;
};
std::span<const Unit> units();

std::span<const std::string_view> streets();
std::span<const std::string_view> first_names();
std::span<const std::string_view> last_names();
std::span<const std::string_view> cities();  // "CITY ST ZIP", with their ZIP codes
std::span<const std::string_view> vehicle_makes();
std::span<const std::string_view> equipment_makes();

// Narrative and remark sentences, up to 50 characters.
std::span<const std::string_view> fire_details();
std::span<const std::string_view> other_details();
std::span<const std::string_view> remarks();

// One coded classification of the incident record: the base key of its
// description groups in KZR06001.DAT, the number of digits of its codes and
// its codes with their descriptions.
struct Code {
  std::string_view digits;
  std::string_view description;  // up to 35 characters
};
struct Classification {
  std::string_view name;
  std::string_view base;
  std::span<const Code> codes;
};

enum ClassificationId {
  kSituationFound,
  kActionTaken,
  kFixedPropertyUse,
  kIgnitionFactor,
  kMethodOfAlarm,
  kComplex,
  kMobileProperty,
  kAreaOfOrigin,
  kEquipmentInvolved,
  kFormOfHeat,
  kMaterialType,
  kMaterialForm,
  kExtinguishment,
  kLevelOfOrigin,
  kStories,
  kConstruction,
  kFlameDamage,
  kSmokeDamage,
  kDetector,
  kSprinkler,
  kSmokeMaterial,
  kSmokeAvenue,
  kClassificationCount,
};

std::span<const Classification> classifications();
const Classification& classification(ClassificationId id);

}  // namespace firelog::seed
