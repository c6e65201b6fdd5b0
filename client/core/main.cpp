#include "ClientStartup.h"
#include "ProductVersion.h"
#include "ProductVersionMark.h"

#include <QtGlobal>

// The product version, kept in the program file where the launcher finds it.
[[gnu::used]] static constexpr ProductVersionMark::Block kProductVersionMark =
    ProductVersionMark::block(ProductVersion::kMajor, ProductVersion::kMinor, ProductVersion::kPatch,
                              ProductVersion::kTweak);

int main(int argc, char** argv)
{
    // Nothing in the client draws with OpenGL: without this Qt's X11 platform loads its GLX
    // integration and with it the system's GL driver (tens of MiB resident). A user's setting stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    return runClient(argc, argv);
}
