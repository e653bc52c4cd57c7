// The NERIS tools:
//   firelog neris check [--data DIR] [--from DATE] [--to DATE]
//   firelog neris crosswalk --write
//   firelog export --format neris [--from DATE] [--to DATE] [--output DIR]
// The check lists, for each live report of the period, what keeps it from
// being a complete NERIS incident, with counts at the end. The export
// writes DIR/<report number>.json (default folder neris-export) for each
// report that is complete, an IncidentPayload as the NERIS API takes it,
// and lists the rest as the check does. Sending the files is the
// department's NERIS integration's or vendor's work.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "app/neris/neris_payload.h"
#include "platform/files.h"

namespace firelog {

// Exit status 0 when every report can be sent, 1 otherwise or on an error.
int run_neris_check(const Directory& dir, const NerisPeriod& period,
                    const std::filesystem::path& config, std::ostream& out, std::ostream& err);
int run_neris_export(const Directory& dir, const NerisPeriod& period,
                     const std::optional<std::filesystem::path>& output,
                     const std::filesystem::path& config, std::ostream& out, std::ostream& err);
// Copies the crosswalks' defaults into `config` to be edited.
int run_neris_crosswalk_write(const Directory& dir, const std::filesystem::path& config,
                              std::ostream& out, std::ostream& err);

}  // namespace firelog
