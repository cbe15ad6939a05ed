#pragma once
// The web build ("web/dist", or a minimal built-in page while it is missing),
// embedded at build time by the ostrel_web_assets target.

#include "core/assets/embedded_assets.h"

namespace ostrel::assets {

const EmbeddedAssets& embedded_web_assets();

}  // namespace ostrel::assets
