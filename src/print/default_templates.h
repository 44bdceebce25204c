#pragma once

#include "core/util/result.h"

namespace velquor::print {

/// Copies each template file shipped with the program (the waybill template and its form
/// picture) into the data folder when it is not there yet, or when an earlier copy was cut
/// short. Files already present, edited or not, are left alone.
Status installDefaultTemplates(const QString &dataDir);

/// Where the shipped copy of a template file (e.g. "空运提单格式(套打).json") can be read.
QString shippedTemplatePath(const QString &fileName);

} // namespace velquor::print
