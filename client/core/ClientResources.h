#pragma once

// Registers the resources compiled into the client library (images, style
// sheet, translation). The library is static, so the linker keeps the
// resource data only when something references it; safe to call repeatedly.
void initClientResources();
