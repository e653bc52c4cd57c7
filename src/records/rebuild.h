// Rebuilding a data file without its marked records, and writing indexes
// afresh from a data file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"
#include "records/registry.h"

namespace firelog {

// Puts a kept record together again as the rebuilt file holds it: given the
// whole record as read, returns its bytes. The rebuild keeps the written
// positions of what it returns; the rest of the record is not carried over.
using RecordNormaliser = std::function<std::string(std::string_view record)>;

// Writes every index of `kind` afresh from the data file: entry n holds the
// key of record n (marked records included) and n. Each index is written
// beside the old one and renamed over it, so it is either the old or the
// new one. The entries are in record order; the caller has KZSORT sort the
// primary index. The number of records indexed goes to `records`.
Status build_indexes(const Directory& dir, const FileDef& kind, std::int64_t* records);
// The same from `data`, the bytes of the data file as it stands; with
// `in_order` each index is written already sorted, as KZSORT would leave it.
Status write_indexes(const Directory& dir, const FileDef& kind, std::string_view data,
                     bool in_order, std::int64_t* records);
// The bytes write_indexes would write, one string per index of `kind` in
// the row's order, without writing them: for a caller that puts them in
// place together with other changes.
Status index_contents(const FileDef& kind, std::string_view data, bool in_order,
                      std::vector<std::string>& contents, std::int64_t* records);

// Drops the marked records of the data file of `kind` and writes its indexes
// afresh. The dropped records are appended whole to the purge archive
// (purge_archive.h) once the work file is durable and before the data file
// changes, so none is gone before it is archived. The kept records, normalised by the row's rewrite
// (kind.normalise; none: as they stand) and cut to their written positions, the rest of each record
// blank, are written in their old order to the work file (".TMP"), which is made durable and then
// renamed over the data file in one step; the indexes are emptied just before the rename and
// written after it, their entries (key and new record number) taken in the same pass and already in
// order, so the sort that follows finds nothing to do. At no moment are the live records only in
// the work file, and an index never names records of the other version of the data file: an
// interruption leaves either the old data file with its old index (or an empty one), or the new
// data file with an empty index or its new one. Bytes of an incomplete last record are carried to
// the end of the new file unchanged. A record that the rewrite would give back unchanged (its
// digits fields hold digits, the positions no field covers are blank) is
// copied without being taken apart: the result is the rewrite's.
//
// The control counters are not touched (they count only live records), no
// sort is requested and nothing is shown: the caller shows "PLEASE WAIT"
// first and asks KZSORT to sort the primary index afterwards. The caller
// closes the files of the family before and opens them again after. The
// number of records kept goes to `live_records`.
Status rebuild_file(const Directory& dir, const FileDef& kind, std::int64_t* live_records);
// The same with `normalise` in place of the row's rewrite (nullptr: the
// records as they stand), run on every kept record.
Status rebuild_file(const Directory& dir, const FileDef& kind, const RecordNormaliser& normalise,
                    std::int64_t* live_records);

}  // namespace firelog
