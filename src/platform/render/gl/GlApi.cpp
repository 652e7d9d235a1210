/*
 * Looks up every entry of the GlApi table by its full GL name and stops at the first one the
 * loader cannot supply, naming it in the error.
 */
#include "platform/render/gl/GlApi.h"

namespace tf {

bool GlApi::Load(GlProcLoader loader, bool isEs, std::string& error) {
    es = isEs;
    if (!loader) {
        error = "no GL function loader";
        return false;
    }
#define TF_GL_LOAD(type, name)                         \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name) {                                       \
        error = "the GL context lacks gl" #name;       \
        return false;                                  \
    }
    TF_GL_FUNCTIONS(TF_GL_LOAD)
#undef TF_GL_LOAD
    return true;
}

}  // namespace tf
