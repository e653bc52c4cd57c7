// What every PDF the suite makes with libharu shares: the first failure the
// library reports, kept until it is asked for, and the document freed when
// its owner goes.
#pragma once

#include <hpdf.h>

namespace firelog {

struct HaruErrors {
  HPDF_STATUS error = HPDF_OK;
  HPDF_STATUS detail = 0;
};

// libharu's error handler: keeps the first failure in the HaruErrors that
// `user_data` points to.
inline void on_haru_error(HPDF_STATUS error, HPDF_STATUS detail, void* user_data) {
  auto* errors = static_cast<HaruErrors*>(user_data);
  if (errors->error == HPDF_OK) {
    errors->error = error;
    errors->detail = detail;
  }
}

struct HaruDocFree {
  void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};

}  // namespace firelog
