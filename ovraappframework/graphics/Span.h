// One horizontal run of pixels of a scan-converted shape, as handed to the scan-line fills.
#pragma once

namespace Ovra
{
struct Span
{
    int y;
    int x;
    int width;
};
} // namespace Ovra
