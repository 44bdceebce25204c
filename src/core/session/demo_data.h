#pragma once

#include "core/util/result.h"

namespace velquor {
class Context;
}

namespace velquor::demo_data {

/// Fills a fresh data file with a realistic sample: company profile, reference lists, a shipper
/// tree with drafts, a goods catalogue and issued waybills in every status.
Status fill(Context &context);

/// True when the database holds no shipper and no waybill yet: a server's database that the
/// sample may fill.
Result<bool> isUnused(const Context &context);

} // namespace velquor::demo_data
