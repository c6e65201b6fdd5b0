#include "ClientStartup.h"
#include "ProductVersion.h"
#include "ProductVersionMark.h"

// The product version, kept in the program file where the launcher finds it.
[[gnu::used]] static constexpr ProductVersionMark::Block kProductVersionMark =
    ProductVersionMark::block(ProductVersion::kMajor, ProductVersion::kMinor, ProductVersion::kPatch,
                              ProductVersion::kTweak);

int main(int argc, char** argv)
{
    return runClient(argc, argv);
}
