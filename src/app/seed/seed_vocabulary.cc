/*
 * Holds the fixed wording the demo reports are filled from: names, places, units, free-text lines
 * and the code tables of the incident record. Nothing here is computed or changed at run time; the
 * tables are constant and last as long as the program, so the views and references handed out stay
 * valid on any thread. Five lists are plain arrays with their size in the type, while the rest sit
 * in the unnamed namespace and are reached through the functions at the end. The code tables are
 * tied together by kClassifications, where a row's position is its id. Position matters elsewhere
 * too, since a caller that picks by index gets other words once a list is reordered or resized.
 */
#include "app/seed/seed_vocabulary.h"

namespace firelog::seed {

// The order follows the leading digits of kSituationCodes: 1 for fire, 3 for rescue, 4 for hazard,
// 5 for service, then 6 and 7 together for false alarms. The size is part of the type: a sixth
// title does not compile until the 5 is raised, whereas a removed one leaves an empty view at the
// end without any error.
const std::array<std::string_view, 5> kCallTitles = {"FIRE", "RESCUE", "HAZARD", "SERVICE CALL",
                                                     "FALSE ALARM"};
// Slot i stands for station i + 1, and a slot without a station holds two blanks, so that the
// later ones keep their place. Index 6 is therefore " 7", while index 5 is blank. The filled slots
// are the same stations that kUnits uses, written in the same two characters with a leading space;
// the two tables have to be changed together.
const std::array<std::string_view, 10> kStationSlots = {" 1", " 2", " 3", " 4", " 5",
                                                        "  ", " 7", "  ", "  ", "  "};
const std::array<std::string_view, 5> kPoliceDepartments = {"MAPLE PD", "COUNTY SO", "STATE PD",
                                                            "RAILROAD", "FOREST PRS"};
const std::array<std::string_view, 5> kHospitals = {"ST. MARY'S", "MERCY GENERAL", "COUNTY GENERAL",
                                                    "GOOD SAMARITAN", "CHILDRENS MEM."};
// The 30 must equal the number of lines below. With fewer lines the array still compiles and ends
// in empty views, which would come out as equipment without a name.
const std::array<std::string_view, 30> kEquipment = {
    "HYDRAULIC RESCUE TOOL",
    "AIR BAGS",
    "SCBA",
    "SALVAGE COVERS",
    "SMOKE EJECTOR",
    "FOAM",
    "GENERATOR",
    "LIGHT TOWER",
    "CASCADE SYSTEM",
    "POSITIVE PRESSURE FAN",
    "ROPE RESCUE KIT",
    "ICE RESCUE SUITS",
    "BOAT",
    "CHAIN SAW",
    "RESCUE SAW",
    "PORTA-POWER",
    "CRIBBING",
    "STOKES BASKET",
    "BACKBOARD",
    "DEFIBRILLATOR",
    "OXYGEN",
    "SUCTION UNIT",
    "TRACTION SPLINT",
    "ABSORBENT",
    "DIKING MATERIAL",
    "HAZMAT SUITS",
    "GAS DETECTOR",
    "LADDER PIPE",
    "DECK GUN",
    "WATER VACUUM",
};

namespace {

// The ids are text because of their leading zero: "06013" turned into a number and back would lose
// it. They ascend with gaps, so an id says nothing about the position in the table.
constexpr Department kDepartments[] = {
    {"06013", "ELMWOOD FPD"},    {"06017", "OAK HILL FD"},        {"06022", "NORTH RIVER FD"},
    {"06031", "CEDAR PARK FPD"}, {"06034", "LAKE SHORE FD"},      {"06040", "PRAIRIE VIEW FPD"},
    {"06052", "WESTFIELD FD"},   {"06058", "COUNTY HAZMAT TEAM"},
};

// Member numbers are unique and ascending but not contiguous: 109 and 110 are skipped, and the
// last two entries jump to 1201 and 1202. A number can't be worked out from an index or the
// reverse; index 8, for example, is member 111. The flag is true for 101 to 108 and for the two
// 1200 numbers, and false for 111 to 148, so it can't be told from the number by a single limit.
constexpr Member kMembers[] = {
    {101, "HARRISON R", true},   {102, "KOWALSKI T", true},     {103, "OBRIEN M", true},
    {104, "DELGADO A", true},    {105, "FISCHER K", true},      {106, "NAKAMURA J", true},
    {107, "WASHINGTON L", true}, {108, "PETERSEN S", true},     {111, "ANDERSON B", false},
    {112, "BAKER C", false},     {113, "CARLSON D", false},     {114, "DUNN E", false},
    {115, "ERICKSON F", false},  {116, "FOSTER G", false},      {117, "GARCIA H", false},
    {118, "HANSEN J", false},    {119, "IVERSON K", false},     {120, "JOHNSON L", false},
    {121, "KELLER M", false},    {122, "LARSON N", false},      {123, "MURPHY P", false},
    {124, "NELSON R", false},    {125, "OLSON S", false},       {126, "PRICE T", false},
    {127, "QUINN V", false},     {128, "RUSSO W", false},       {129, "SCHMIDT A", false},
    {130, "THOMPSON B", false},  {131, "ULRICH C", false},      {132, "VOGEL D", false},
    {133, "WAGNER E", false},    {134, "YOUNG F", false},       {135, "ZIMMERMAN G", false},
    {136, "ABBOTT H", false},    {137, "BRENNAN J", false},     {138, "CHEN K", false},
    {139, "DOYLE L", false},     {140, "EVANS M", false},       {141, "FLYNN N", false},
    {142, "GRANT P", false},     {143, "HOFFMAN R", false},     {144, "JENSEN S", false},
    {145, "KRAMER T", false},    {146, "LOPEZ V", false},       {147, "MILLER W", false},
    {148, "NOVAK A", false},     {1201, "STEVENS CHIEF", true}, {1202, "MORALES DEPUTY", true},
};

// The second field is the unit's station in the form used by kStationSlots. It agrees with the
// first digit of the unit's name: "T71" belongs to " 7". Each station filled in kStationSlots has
// at least two units here, and there is none for station 6.
constexpr Unit kUnits[] = {
    {"E11", " 1"}, {"T11", " 1"}, {"A11", " 1"}, {"E21", " 2"}, {"A21", " 2"},
    {"E31", " 3"}, {"S31", " 3"}, {"E41", " 4"}, {"A41", " 4"}, {"E51", " 5"},
    {"B51", " 5"}, {"E71", " 7"}, {"T71", " 7"},
};

// Names only, without a house number. The last two entries are highways, for which a house number
// or a residential property use reads oddly.
constexpr std::string_view kStreets[] = {
    "MAIN ST",     "OAK AVE",     "ELM ST",         "MAPLE AVE",     "WASHINGTON BLVD",
    "LINCOLN AVE", "CENTRAL RD",  "PARK DR",        "LAKE ST",       "HIGHLAND AVE",
    "RIVER RD",    "CHESTNUT ST", "WALNUT ST",      "GROVE ST",      "PRAIRIE AVE",
    "SUMMIT ST",   "OGDEN AVE",   "BUTTERFIELD RD", "FAIRVIEW AVE",  "DOUGLAS RD",
    "CHURCH ST",   "MILL ST",     "ROUTE 53",       "INTERSTATE 88",
};

// First and last names are separate lists to be combined freely: 24 first names and 32 last names
// give 768 different people. The members' names are not built from them.
constexpr std::string_view kFirstNames[] = {
    "JAMES", "MARY",  "ROBERT",  "PATRICIA", "JOHN",   "LINDA", "MICHAEL", "BARBARA",
    "DAVID", "SUSAN", "RICHARD", "KAREN",    "JOSEPH", "NANCY", "THOMAS",  "DONNA",
    "PAUL",  "CAROL", "MARK",    "SANDRA",   "GEORGE", "HELEN", "DONALD",  "RUTH",
};

constexpr std::string_view kLastNames[] = {
    "SMITH", "JOHNSON", "WILLIAMS", "BROWN",   "JONES",  "MILLER", "DAVIS",  "WILSON",
    "MOORE", "TAYLOR",  "THOMAS",   "JACKSON", "WHITE",  "HARRIS", "MARTIN", "CLARK",
    "LEWIS", "WALKER",  "HALL",     "ALLEN",   "KING",   "WRIGHT", "SCOTT",  "GREEN",
    "ADAMS", "NOWAK",   "SCHULTZ",  "MUELLER", "RIVERA", "KIM",    "PATEL",  "NGUYEN",
};

// Town, state and ZIP code are one string, so that one pick gives parts that belong together. The
// first town appears twice because it has two ZIP codes, which also makes it twice as likely in an
// even draw.
constexpr std::string_view kCities[] = {
    "MAPLE GROVE IL 60515", "MAPLE GROVE IL 60516", "ELMWOOD IL 60126",
    "OAK HILL IL 60521",    "NORTH RIVER IL 60540",
};

constexpr std::string_view kVehicleMakes[] = {"CHEVROLET", "FORD",     "DODGE",  "TOYOTA", "HONDA",
                                              "BUICK",     "PLYMOUTH", "NISSAN", "MACK"};
constexpr std::string_view kEquipmentMakes[] = {
    "GENERAL ELECTRIC", "WHIRLPOOL", "SEARS", "LENNOX", "CARRIER", "MAYTAG", "ZENITH", "SUNBEAM"};

// Each line stands on its own and names its own scene, such as a kitchen, a vehicle or a grass
// strip. Two lines put in one narrative can contradict each other, as can a line and the property
// use coded for the same call.
constexpr std::string_view kFireDetails[] = {
    "FIRE SHOWING ON ARRIVAL FROM FIRST FLOOR WINDOW",
    "LIGHT SMOKE FROM EAVES, FIRE IN ATTIC SPACE",
    "KITCHEN FIRE CONFINED TO STOVE AND CABINETS",
    "VEHICLE FULLY INVOLVED IN PARKING LOT",
    "GRASS FIRE ALONG RAILROAD RIGHT OF WAY",
    "DUMPSTER FIRE BEHIND COMMERCIAL BUILDING",
    "FIRE IN BASEMENT NEAR FURNACE, EXTENDED TO JOISTS",
    "ELECTRICAL FIRE IN WALL OUTLET, OVERHAUL DONE",
    "ONE LINE ADVANCED, PRIMARY SEARCH NEGATIVE",
    "VENTILATED ROOF, SECONDARY SEARCH NEGATIVE",
};

// The counterpart of kFireDetails for calls without a fire. It mixes medical, rescue, hazard,
// service and alarm lines in no grouped order, so an index range does not select one kind of call.
constexpr std::string_view kOtherDetails[] = {
    "PATIENT COMPLAINING OF CHEST PAIN",
    "FALL VICTIM, POSSIBLE HIP FRACTURE",
    "TWO VEHICLE ACCIDENT, ONE PERSON TRAPPED",
    "ODOR OF NATURAL GAS IN BASEMENT, UTILITY NOTIFIED",
    "FIRE ALARM ACTIVATED BY BURNT FOOD",
    "SMOKE DETECTOR MALFUNCTION, RESET FOR OWNER",
    "WIRES DOWN ACROSS ROADWAY, AREA SECURED",
    "CHILD LOCKED IN VEHICLE, GAINED ENTRY",
    "WATER IN BASEMENT, PUMPED OUT",
    "FUEL SPILL AT GAS STATION, ABSORBENT APPLIED",
    "ASSIST POLICE WITH LIGHTING AT ACCIDENT SCENE",
    "DIFFICULTY BREATHING, OXYGEN ADMINISTERED",
};

constexpr std::string_view kRemarks[] = {
    "OWNER ON SCENE, ADVISED OF CAUSE",
    "INVESTIGATOR REQUESTED",
    "RED CROSS NOTIFIED FOR DISPLACED FAMILY",
    "COMMONWEALTH EDISON ON SCENE",
    "NICOR GAS NOTIFIED",
    "POLICE REPORT TAKEN",
    "NO FURTHER ACTION REQUIRED",
    "FOLLOW UP INSPECTION SCHEDULED",
};

// The classifications of the incident record, each with the base key of its
// description groups.
constexpr Code kSituationCodes[] = {
    {"10", "FIRE, OTHER"},
    {"11", "STRUCTURE FIRE"},
    {"12", "OUTSIDE OF STRUCTURE FIRE"},
    {"13", "VEHICLE FIRE"},
    {"14", "TREES, BRUSH, GRASS FIRE"},
    {"15", "REFUSE FIRE"},
    {"16", "EXPLOSION, NO AFTER-FIRE"},
    {"17", "OUTSIDE SPILL, LEAK WITH FIRE"},
    {"19", "FIRE, NOT CLASSIFIED ABOVE"},
    {"31", "RESCUE CALL"},
    {"32", "EMERGENCY MEDICAL CALL"},
    {"33", "LOCK-IN"},
    {"34", "SEARCH"},
    {"41", "SPILL, LEAK WITH NO IGNITION"},
    {"42", "EXPLOSIVE, BOMB REMOVAL"},
    {"44", "POWER LINE DOWN"},
    {"51", "LOCK-OUT"},
    {"52", "WATER EVACUATION"},
    {"53", "SMOKE, ODOR REMOVAL"},
    {"55", "ASSIST POLICE"},
    {"61", "MALICIOUS, MISCHIEVOUS FALSE CALL"},
    {"62", "BOMB SCARE, NO BOMB"},
    {"71", "SYSTEM MALFUNCTION"},
    {"72", "UNINTENTIONAL FALSE CALL"},
    {"73", "GOOD INTENT CALL"},
};

// Codes are text, and their length differs by table: one character here, two in kSituationCodes,
// three in kPropertyCodes. A code has meaning only together with its classification: "1" is
// extinguishment here but a direct telephone call in kAlarmCodes.
constexpr Code kActionCodes[] = {
    {"1", "EXTINGUISHMENT"},
    {"2", "CONFINE FIRE"},
    {"3", "SMOKE REMOVAL"},
    {"4", "RESCUE, REMOVE FROM HARM"},
    {"5", "EMERGENCY MEDICAL CARE"},
    {"6", "STANDBY"},
    {"7", "INVESTIGATE"},
    {"8", "SALVAGE"},
    {"9", "ACTION TAKEN, OTHER"},
};

constexpr Code kPropertyCodes[] = {
    {"419", "ONE- AND TWO-FAMILY DWELLING"},
    {"429", "MULTIFAMILY DWELLING"},
    {"449", "HOTEL, MOTEL"},
    {"519", "FOOD AND BEVERAGE SALES"},
    {"569", "DEPARTMENT STORE"},
    {"579", "OFFICE"},
    {"589", "SERVICE STATION, GARAGE"},
    {"700", "MANUFACTURING"},
    {"881", "PARKING GARAGE"},
    {"931", "OPEN LAND, FIELD"},
    {"960", "STREET, HIGHWAY"},
    {"962", "RESIDENTIAL STREET"},
    {"965", "VEHICLE PARKING AREA"},
};

// The codes have gaps, so an entry is found by comparing its code, not by using the code as an
// index: "31" is at index 3. The last entry, "99", is the one for an unknown cause.
constexpr Code kIgnitionCodes[] = {
    {"11", "INCENDIARY"},
    {"12", "SUSPICIOUS"},
    {"21", "CHILDREN PLAYING"},
    {"31", "ABANDONED, DISCARDED MATERIAL"},
    {"32", "FALLING ASLEEP"},
    {"41", "MISUSE OF HEAT"},
    {"52", "AUTOMATIC CONTROL FAILURE"},
    {"55", "SHORT CIRCUIT"},
    {"61", "DESIGN DEFICIENCY"},
    {"71", "NATURAL CAUSES"},
    {"99", "UNDETERMINED"},
};

constexpr Code kAlarmCodes[] = {
    {"1", "TELEPHONE DIRECT TO FIRE DEPT"}, {"2", "TELEPHONE VIA 911"},
    {"3", "MUNICIPAL ALARM SYSTEM"},        {"4", "RADIO"},
    {"5", "VERBAL REPORT TO STATION"},      {"6", "LOCAL ALARM"},
    {"7", "CENTRAL STATION ALARM"},         {"8", "DIRECT CONNECTION ALARM"},
};

// "Not part of a complex" is a code of its own, "99", and not a blank. The matching entry is "00"
// in kMobileCodes and kEquipmentCodes, so a test for "none" can't use one value for all tables.
constexpr Code kComplexCodes[] = {
    {"11", "RESIDENTIAL DEVELOPMENT"}, {"21", "SHOPPING CENTER"},       {"31", "OFFICE PARK"},
    {"41", "INDUSTRIAL PARK"},         {"99", "NOT PART OF A COMPLEX"},
};

// "00" means that no mobile property was involved, and it stands last, out of numeric order. A
// search that relies on sorted codes would fail on this table and on kEquipmentCodes.
constexpr Code kMobileCodes[] = {
    {"11", "AUTOMOBILE, PASSENGER CAR"},
    {"12", "BUS"},
    {"13", "MOTORCYCLE"},
    {"21", "TRUCK, PICKUP"},
    {"24", "TRACTOR TRAILER"},
    {"00", "NO MOBILE PROPERTY"},
};

constexpr Code kAreaCodes[] = {
    {"14", "COMMON ROOM, DEN, FAMILY ROOM"},
    {"21", "SLEEPING ROOM"},
    {"24", "KITCHEN"},
    {"26", "LAUNDRY ROOM"},
    {"47", "GARAGE, CARPORT"},
    {"52", "BASEMENT"},
    {"62", "ATTIC"},
    {"71", "EXTERIOR WALL"},
    {"81", "PASSENGER AREA"},
    {"83", "ENGINE AREA"},
};

constexpr Code kEquipmentCodes[] = {
    {"11", "CENTRAL HEATING UNIT"},  {"12", "SPACE HEATER"},  {"21", "COOKING STOVE"},
    {"24", "DEEP FAT FRYER"},        {"31", "CLOTHES DRYER"}, {"41", "FIXED WIRING"},
    {"43", "EXTENSION CORD"},        {"51", "TELEVISION"},    {"71", "VEHICLE ENGINE"},
    {"00", "NO EQUIPMENT INVOLVED"},
};

constexpr Code kHeatCodes[] = {
    {"11", "GAS-FUELED EQUIPMENT"},     {"21", "ELECTRICAL ARCING"}, {"31", "SMOKING MATERIALS"},
    {"42", "HOT EMBER OR ASH"},         {"51", "OPEN FLAME, MATCH"}, {"71", "SPONTANEOUS HEATING"},
    {"99", "UNDETERMINED HEAT SOURCE"},
};

// Two rows of kClassifications use this table, the type of material ignited and the material in
// the smoke spread. A change here shows in both.
constexpr Code kMaterialTypeCodes[] = {
    {"11", "GASOLINE"}, {"21", "NATURAL GAS"}, {"41", "WOOD, SAWN"},    {"51", "FABRIC, COTTON"},
    {"61", "PAPER"},    {"71", "PLASTIC"},     {"81", "GRASS, LEAVES"},
};

constexpr Code kMaterialFormCodes[] = {
    {"11", "STRUCTURAL MEMBER"}, {"21", "UPHOLSTERED FURNITURE"}, {"32", "BEDDING"},
    {"41", "WEARING APPAREL"},   {"51", "COOKING MATERIALS"},     {"61", "RUBBISH, TRASH"},
    {"71", "FUEL IN VEHICLE"},
};

constexpr Code kExtinguishCodes[] = {
    {"1", "SELF-EXTINGUISHED"}, {"2", "PORTABLE EXTINGUISHER"},  {"3", "STANDPIPE HOSE"},
    {"4", "BOOSTER LINE"},      {"5", "PRECONNECTED HOSE LINE"}, {"6", "LARGE HOSE LINES"},
    {"7", "MASTER STREAM"},     {"8", "AUTOMATIC SYSTEM"},
};

// The code is not simply the floor number: "0" is anything below grade and "9" is the roof or
// attic. Only "1" to "3" match a floor, and a fire on the fifth floor has no entry.
constexpr Code kLevelCodes[] = {
    {"0", "BELOW GRADE"}, {"1", "FIRST FLOOR"}, {"2", "SECOND FLOOR"},
    {"3", "THIRD FLOOR"}, {"9", "ROOF, ATTIC"},
};

// "4" covers a range, four to six stories, so a count of stories can't be written as the code: a
// building of five stories is "4", not "5".
constexpr Code kStoriesCodes[] = {
    {"1", "ONE STORY"},
    {"2", "TWO STORIES"},
    {"3", "THREE STORIES"},
    {"4", "FOUR TO SIX STORIES"},
};

constexpr Code kConstructionCodes[] = {
    {"1", "FIRE RESISTIVE"},       {"2", "HEAVY TIMBER"},         {"3", "PROTECTED ORDINARY"},
    {"4", "UNPROTECTED ORDINARY"}, {"5", "PROTECTED WOOD FRAME"}, {"6", "UNPROTECTED WOOD FRAME"},
};

// The codes rise with the extent, from the object of origin to beyond the structure, so a higher
// code means wider damage. Flame and smoke damage share the table under separate base keys,
// 1141100 and 1142100.
constexpr Code kDamageCodes[] = {
    {"1", "CONFINED TO OBJECT OF ORIGIN"}, {"2", "CONFINED TO PART OF ROOM"},
    {"3", "CONFINED TO ROOM OF ORIGIN"},   {"4", "CONFINED TO FLOOR OF ORIGIN"},
    {"5", "CONFINED TO STRUCTURE"},        {"6", "EXTENDED BEYOND STRUCTURE"},
};

constexpr Code kDetectorCodes[] = {
    {"1", "DETECTOR OPERATED"},
    {"2", "DETECTOR DID NOT OPERATE"},
    {"3", "NO DETECTOR PRESENT"},
    {"4", "FIRE TOO SMALL TO ACTIVATE"},
};

constexpr Code kSprinklerCodes[] = {
    {"1", "SPRINKLERS OPERATED"},
    {"2", "SPRINKLERS DID NOT OPERATE"},
    {"3", "NO SPRINKLERS"},
};

constexpr Code kSmokeAvenueCodes[] = {
    {"1", "STAIRWAY"},
    {"2", "HALLWAY, CORRIDOR"},
    {"3", "AIR HANDLING DUCT"},
    {"4", "OPEN DOORWAY"},
};

// The row number is the ClassificationId, because classification() uses the id as a direct index.
// The rows are therefore in id order and not in order of base key: 1123100 comes before 1051100. A
// new row needs an id at the same position and a raised kClassificationCount. Base keys are
// unique, even where two rows share a code table.
constexpr Classification kClassifications[] = {
    {"situation found", "1052100", kSituationCodes},
    {"action taken", "1061100", kActionCodes},
    {"fixed property use", "1091000", kPropertyCodes},
    {"ignition factor", "1123100", kIgnitionCodes},
    {"method of alarm", "1051100", kAlarmCodes},
    {"complex", "1085100", kComplexCodes},
    {"mobile property type", "1092100", kMobileCodes},
    {"area of origin", "1101100", kAreaCodes},
    {"equipment involved", "1111100", kEquipmentCodes},
    {"form of heat of ignition", "1112100", kHeatCodes},
    {"type of material ignited", "1121100", kMaterialTypeCodes},
    {"form of material ignited", "1122100", kMaterialFormCodes},
    {"method of extinguishment", "1181100", kExtinguishCodes},
    {"level of origin", "1102100", kLevelCodes},
    {"number of stories", "1103100", kStoriesCodes},
    {"construction type", "1132100", kConstructionCodes},
    {"extent of flame damage", "1141100", kDamageCodes},
    {"extent of smoke damage", "1142100", kDamageCodes},
    {"detector performance", "1152100", kDetectorCodes},
    {"sprinkler performance", "1153100", kSprinklerCodes},
    {"smoke spread: type of material", "1171100", kMaterialTypeCodes},
    {"smoke spread: avenue of travel", "1172100", kSmokeAvenueCodes},
};
// Catches a row added or dropped without the matching change of the count. It compares only the
// number of rows: two rows swapped still compile, and each id would then give the other's codes.
static_assert(std::size(kClassifications) == kClassificationCount);

}  // namespace

// The spans take their length from the arrays, so an entry added to a table above reaches callers
// with no other edit. They refer to the arrays and copy nothing.
std::span<const Department> mutual_aid_departments() { return kDepartments; }
std::span<const Member> members() { return kMembers; }
std::span<const Unit> units() { return kUnits; }
std::span<const std::string_view> streets() { return kStreets; }
std::span<const std::string_view> first_names() { return kFirstNames; }
std::span<const std::string_view> last_names() { return kLastNames; }
std::span<const std::string_view> cities() { return kCities; }
std::span<const std::string_view> vehicle_makes() { return kVehicleMakes; }
std::span<const std::string_view> equipment_makes() { return kEquipmentMakes; }
std::span<const std::string_view> fire_details() { return kFireDetails; }
std::span<const std::string_view> other_details() { return kOtherDetails; }
std::span<const std::string_view> remarks() { return kRemarks; }
std::span<const Classification> classifications() { return kClassifications; }
// There is no range check, so the id must be below kClassificationCount; the count itself is
// already one past the last row. Id 0 gives "situation found" with base key 1052100. The reference
// is to the table's own row and can be kept.
const Classification& classification(ClassificationId id) { return kClassifications[id]; }

}  // namespace firelog::seed
