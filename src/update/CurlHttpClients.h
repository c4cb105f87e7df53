// The two HTTP clients of the update check, both on libcurl. Certificates of secure addresses
// are always verified; only http and https are fetched.
#pragma once

#include <memory>

#include "update/IHttpFetch.h"

namespace update {

// The first client: a 10 s connect time-out with 3 connect retries, spaces removed from the
// address, a fixed request header block, success on 200-299.
std::unique_ptr<IHttpFetch> MakePrimaryHttpClient();

// The fallback client: 10 s time-outs, success on 200 and 30x, the body converted from the
// response's charset.
std::unique_ptr<IHttpFetch> MakeFallbackHttpClient();

}  // namespace update
