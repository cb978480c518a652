#include "batch/PlotModule.h"

#include <filesystem>
#include <system_error>

#include <dlfcn.h>

#include "cmmn/SystemError.h"
#include "output/ProgramPlotServices.h"
#include "platform/Say.h"
#include "platform/Translations.h"

namespace Kestrane {

namespace {

// The module's exported `symbol`, the module staying loaded until the
// program ends;
// why not when it cannot be opened.
cmmn::Expected<void*, std::string> ModuleSymbol(const char* symbol)
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string path =
        (ec ? std::filesystem::path(kPlotModuleName) : self.parent_path() / kPlotModuleName).string();
    // The build tree keeps the module beside the tool, an installed tree in
    // PREFIX/lib/kestrane beside PREFIX/bin.
    if (!ec) {
        std::error_code probe;
        const std::filesystem::path installed =
            self.parent_path().parent_path() / kInstalledPlotModuleDir / kPlotModuleName;
        if (!std::filesystem::exists(path, probe) && std::filesystem::exists(installed, probe))
            path = installed.string();
    }
    const auto refuse = [&](const char* why) -> cmmn::Expected<void*, std::string> {
        return Say(
            KESTRANE_TRANSLATE_NOOP("kestrane-batch", "the picture module \"%1\" cannot be loaded: %2"),
            {path, why != nullptr ? why : "unknown reason"});
    };
    // Without the program's own folder there is no safe place to look: a
    // bare name would send dlopen through the library search path.
    if (ec)
        return refuse(cmmn::SystemErrorText(ec.value()).c_str());
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return refuse(::dlerror());
    void* entry = ::dlsym(module, symbol);
    if (entry == nullptr)
        return refuse(::dlerror());
    return entry;
}

}  // namespace

cmmn::Expected<PlotWriter, std::string> LoadPlotModule()
{
    const auto entry = ModuleSymbol(kPlotModuleEntry);
    if (!entry)
        return entry.error();
    const auto write = reinterpret_cast<PlotModuleEntry>(entry.value());
    return PlotWriter(
        [write](const PlotRequest& request, const Posterior& posterior, std::span<const ChainRun> others) {
            return write(request, posterior, others, ProgramPlotServices());
        });
}

cmmn::Expected<ForestWriter, std::string> LoadForestModule()
{
    const auto entry = ModuleSymbol(kForestModuleEntry);
    if (!entry)
        return entry.error();
    const auto write = reinterpret_cast<ForestModuleEntry>(entry.value());
    return ForestWriter([write](const std::vector<GroupOutcome>& groups, const PooledRho& pooled,
                                const ForestRequest& request) {
        return write(groups, pooled, request, ProgramPlotServices());
    });
}

bool AsksForPlots(const std::vector<std::string>& args)
{
    for (const std::string& a : args) {
        if (a == "--")
            break;
        if (a == "--plots" || a.rfind("--plots=", 0) == 0)
            return true;
    }
    return false;
}

}  // namespace Kestrane
