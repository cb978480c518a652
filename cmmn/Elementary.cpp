/*
 * Evaluates elementary functions on doubles so that the result depends on the argument alone. log
 * and exp split the argument into a table point and a small remainder, run a short polynomial on
 * the remainder, and carry the rounding errors of the large terms along as separate small terms.
 * The other scalar functions hand over to SLEEF. The array forms of log1p and sin share one
 * driver, which takes four, two or one elements at a time according to a process-wide switch and
 * the processor. The error terms hold only if operations run as written, so the unit must not be
 * built with reassociation or contraction into fused multiply-adds.
 */
#include "cmmn/Elementary.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include <sleef.h>

#if defined(__x86_64__)
#include <immintrin.h>

// sleef.h declares its AVX forms only where the whole unit is compiled for
// AVX; this unit calls them only after asking the processor.
extern "C" {
// Where sleef.h leaves these out, the signatures stand on these lines alone, so they have to agree
// with the library by hand. C linkage keeps the names unmangled, as the linker needs them.
__m256d Sleef_cinz_log1pd4_u10avx(__m256d);
__m256d Sleef_cinz_sind4_u10avx(__m256d);
}
#endif

namespace cmmn {

namespace {

// One point c of the grid on [1, 2]. hi + lo gives log(c) well beyond double precision: hi is
// short enough to add to k * kLn2Hi without rounding, and lo brings back what hi leaves off.
struct LogEntry {
    double c;       // 1 + i / 128, exact, i in 0 .. 128
    double invc;    // 1 / c, the nearest double
    double hi, lo;  // log(1 + i / 128): hi a multiple of 2^-42, lo the rest
};
// One point of the grid of powers on [1, 2). The exact power is hi (1 + rel); the error is kept
// relative to hi so that exp can add it straight to its remainder r, with no multiplication.
struct ExpEntry {
    double hi;   // 2^(j / 128), the nearest double
    double rel;  // (2^(j / 128) - hi) / hi
};

// Made by scripts/elementary_tables.c from MPFR at 200 bits. kLn2Hi and
// kLogTable's hi are multiples of 2^-42 below 1, so k * kLn2Hi (|k| < 2^11)
// and k * kLn2Hi + hi (below 2^10) are exact; kLn2By128Hi has 34 significant
// bits, so kd * kLn2By128Hi is exact for |kd| < 2^19.
constexpr double kLn2Hi = 0x1.62e42fefa38p-1, kLn2Lo = 0x1.ef35793c7673p-45;
// The two parts sum to ln 2 / 128. The high part is rounded up to its 34 bits, which is why the
// low part is negative.
constexpr double kLn2By128Hi = 0x1.62e42fefcp-8, kLn2By128Lo = -0x1.c610ca86c3899p-44;
// 128 / ln 2, about 184.66. Its rounding error can only affect which integer kd is picked for an
// argument near halfway, not the accuracy of r, which is worked out from kd afterwards.
constexpr double k128ByLn2 = 0x1.71547652b82fep+7;

// There are 129 entries and not 128 because a mantissa just below 2 rounds up to i = 128. That
// last entry holds the same two numbers as kLn2Hi and kLn2Lo, so k = -1 cancels it to exactly
// zero; change one and the other has to follow. The first entry is exactly zero, so arguments just
// above 1 pick up no table error.
constexpr LogEntry kLogTable[129] = {
    {0x1p+0, 0x1p+0, 0x0p+0, 0x0p+0},
    {0x1.02p+0, 0x1.fc07f01fc07fp-1, 0x1.fe02a6b1p-8, 0x1.9e23f0dda40e4p-46},
    {0x1.04p+0, 0x1.f81f81f81f82p-1, 0x1.fc0a8b0fcp-7, 0x1.f1e7cf6d3a69cp-50},
    {0x1.06p+0, 0x1.f44659e4a4271p-1, 0x1.7b91b07d6p-6, -0x1.3b955b602ace4p-44},
    {0x1.08p+0, 0x1.f07c1f07c1f08p-1, 0x1.f829b0e78p-6, 0x1.980267c7e09e4p-45},
    {0x1.0ap+0, 0x1.ecc07b301eccp-1, 0x1.39e87b9fe8p-5, 0x1.eafd480ad9015p-44},
    {0x1.0cp+0, 0x1.e9131abf0b767p-1, 0x1.77458f633p-5, -0x1.181dce586af09p-44},
    {0x1.0ep+0, 0x1.e573ac901e574p-1, 0x1.b42dd71198p-5, -0x1.c827ae5d6704cp-46},
    {0x1.1p+0, 0x1.e1e1e1e1e1e1ep-1, 0x1.f0a30c0118p-5, -0x1.d599e83368e91p-45},
    {0x1.12p+0, 0x1.de5d6e3f8868ap-1, 0x1.16536eea38p-4, -0x1.47c5e768fa309p-46},
    {0x1.14p+0, 0x1.dae6076b981dbp-1, 0x1.341d7961bcp-4, 0x1.1d0929983761p-44},
    {0x1.16p+0, 0x1.d77b654b82c34p-1, 0x1.51b073f06p-4, 0x1.83f69278e686ap-44},
    {0x1.18p+0, 0x1.d41d41d41d41dp-1, 0x1.6f0d28ae58p-4, -0x1.4b4641b664613p-44},
    {0x1.1ap+0, 0x1.d0cb58f6ec074p-1, 0x1.8c345d6318p-4, 0x1.b20f5acb42a66p-44},
    {0x1.1cp+0, 0x1.cd85689039b0bp-1, 0x1.a926d3a4acp-4, 0x1.563650bd22a9cp-44},
    {0x1.1ep+0, 0x1.ca4b3055ee191p-1, 0x1.c5e548f5bcp-4, 0x1.d0c57585fbe06p-46},
    {0x1.2p+0, 0x1.c71c71c71c71cp-1, 0x1.e27076e2bp-4, -0x1.a342c2af0003cp-45},
    {0x1.22p+0, 0x1.c3f8f01c3f8fp-1, 0x1.fec9131dcp-4, -0x1.54555d1ae6607p-44},
    {0x1.24p+0, 0x1.c0e070381c0ep-1, 0x1.0d77e7cd08p-3, 0x1.cb2cd2ee2f482p-44},
    {0x1.26p+0, 0x1.bdd2b899406f7p-1, 0x1.1b72ad52f6p-3, 0x1.e80a41811a396p-45},
    {0x1.28p+0, 0x1.bacf914c1badp-1, 0x1.29552f82p-3, -0x1.5b967f4471dfcp-44},
    {0x1.2ap+0, 0x1.b7d6c3dda338bp-1, 0x1.371fc201e8p-3, 0x1.ee8779b2d8abcp-44},
    {0x1.2cp+0, 0x1.b4e81b4e81b4fp-1, 0x1.44d2b6ccb8p-3, -0x1.70cc16135783cp-46},
    {0x1.2ep+0, 0x1.b2036406c80d9p-1, 0x1.526e5e3a1cp-3, -0x1.790ba37fc5238p-44},
    {0x1.3p+0, 0x1.af286bca1af28p-1, 0x1.5ff3070a7ap-3, -0x1.8586f183bebf2p-44},
    {0x1.32p+0, 0x1.ac5701ac5701bp-1, 0x1.6d60fe719ep-3, -0x1.bc6e557134767p-44},
    {0x1.34p+0, 0x1.a98ef606a63bep-1, 0x1.7ab890210ep-3, -0x1.bdb9072534a58p-45},
    {0x1.36p+0, 0x1.a6d01a6d01a6dp-1, 0x1.87fa06520cp-3, 0x1.22120401202fcp-44},
    {0x1.38p+0, 0x1.a41a41a41a41ap-1, 0x1.9525a9cf46p-3, -0x1.297137d9f158fp-44},
    {0x1.3ap+0, 0x1.a16d3f97a4b02p-1, 0x1.a23bc1fe2cp-3, -0x1.539cd91dc9f0bp-44},
    {0x1.3cp+0, 0x1.9ec8e951033d9p-1, 0x1.af3c94e80cp-3, -0x1.a4e633fcd9066p-52},
    {0x1.3ep+0, 0x1.9c2d14ee4a102p-1, 0x1.bc286742d8p-3, 0x1.9ac53f39d121cp-44},
    {0x1.4p+0, 0x1.999999999999ap-1, 0x1.c8ff7c79aap-3, -0x1.7794f689f8434p-45},
    {0x1.42p+0, 0x1.970e4f80cb872p-1, 0x1.d5c216b4fcp-3, -0x1.1ba91bbca681bp-45},
    {0x1.44p+0, 0x1.948b0fcd6e9ep-1, 0x1.e27076e2bp-3, -0x1.a342c2af0003cp-44},
    {0x1.46p+0, 0x1.920fb49d0e229p-1, 0x1.ef0adcbdc6p-3, -0x1.b26b79c86af24p-45},
    {0x1.48p+0, 0x1.8f9c18f9c18fap-1, 0x1.fb9186d5e4p-3, -0x1.d572aab993c87p-47},
    {0x1.4ap+0, 0x1.8d3018d3018d3p-1, 0x1.0402594b4dp-2, 0x1.036b89ef42d7fp-48},
    {0x1.4cp+0, 0x1.8acb90f6bf3aap-1, 0x1.0a324e2739p-2, 0x1.c6bee7ef4030ep-47},
    {0x1.4ep+0, 0x1.886e5f0abb04ap-1, 0x1.1058bf9ae5p-2, -0x1.4ab9d817d52cdp-44},
    {0x1.5p+0, 0x1.8618618618618p-1, 0x1.1675cababap-2, 0x1.8380e731f55c4p-44},
    {0x1.52p+0, 0x1.83c977ab2beddp-1, 0x1.1c898c169ap-2, -0x1.81410e5c62affp-44},
    {0x1.54p+0, 0x1.8181818181818p-1, 0x1.22941fbcf8p-2, -0x1.a6976f5eb0963p-44},
    {0x1.56p+0, 0x1.7f405fd017f4p-1, 0x1.2895a13de8p-2, 0x1.a8d7ad24c13fp-44},
    {0x1.58p+0, 0x1.7d05f417d05f4p-1, 0x1.2e8e2bae12p-2, -0x1.67b1e99b72bd8p-45},
    {0x1.5ap+0, 0x1.7ad2208e0ecc3p-1, 0x1.347dd9a988p-2, -0x1.5594dd4c58092p-45},
    {0x1.5cp+0, 0x1.78a4c8178a4c8p-1, 0x1.3a64c55694p-2, 0x1.7a71cbcd735dp-44},
    {0x1.5ep+0, 0x1.767dce434a9b1p-1, 0x1.404308686ap-2, 0x1.f8ef43049f7d3p-44},
    {0x1.6p+0, 0x1.745d1745d1746p-1, 0x1.4618bc21c6p-2, -0x1.3d82f484c84ccp-46},
    {0x1.62p+0, 0x1.724287f46debcp-1, 0x1.4be5f95778p-2, -0x1.d7c92cd9ad824p-44},
    {0x1.64p+0, 0x1.702e05c0b817p-1, 0x1.51aad872ep-2, -0x1.f4bd8db0a7cc1p-44},
    {0x1.66p+0, 0x1.6e1f76b4337c7p-1, 0x1.5767717456p-2, -0x1.64ead9524d7cap-44},
    {0x1.68p+0, 0x1.6c16c16c16c17p-1, 0x1.5d1bdbf581p-2, -0x1.8d6bdc9c7c238p-44},
    {0x1.6ap+0, 0x1.6a13cd153729p-1, 0x1.62c82f2b9cp-2, 0x1.e54bdbd7c8a98p-44},
    {0x1.6cp+0, 0x1.6816816816817p-1, 0x1.686c81e9b1p-2, 0x1.2bb110af84054p-44},
    {0x1.6ep+0, 0x1.661ec6a5122f9p-1, 0x1.6e08eaa2bap-2, 0x1.e38c139318d71p-46},
    {0x1.7p+0, 0x1.642c8590b2164p-1, 0x1.739d7f6bbdp-2, 0x1.a7389314feb5p-52},
    {0x1.72p+0, 0x1.623fa7701624p-1, 0x1.792a55fdd4p-2, 0x1.e89f057691feap-44},
    {0x1.74p+0, 0x1.6058160581606p-1, 0x1.7eaf83b82bp-2, -0x1.e4da62d0c25adp-49},
    {0x1.76p+0, 0x1.5e75bb8d015e7p-1, 0x1.842d1da1e9p-2, -0x1.3a2db13ae687cp-44},
    {0x1.78p+0, 0x1.5c9882b931057p-1, 0x1.89a3386c14p-2, 0x1.2d5ad38c40882p-45},
    {0x1.7ap+0, 0x1.5ac056b015acp-1, 0x1.8f11e87366p-2, 0x1.63bf0bb4eab4cp-45},
    {0x1.7cp+0, 0x1.58ed2308158edp-1, 0x1.947941c211p-2, 0x1.beae9337451f4p-44},
    {0x1.7ep+0, 0x1.571ed3c506b3ap-1, 0x1.99d958117ep-2, 0x1.1597525dd88fp-47},
    {0x1.8p+0, 0x1.5555555555555p-1, 0x1.9f323ecbfap-2, -0x1.ed03525ca2643p-44},
    {0x1.82p+0, 0x1.5390948f40febp-1, 0x1.a484090e5cp-2, -0x1.3d7500d6523c5p-44},
    {0x1.84p+0, 0x1.51d07eae2f815p-1, 0x1.a9cec9a9a1p-2, -0x1.ed9cadec02b43p-44},
    {0x1.86p+0, 0x1.5015015015015p-1, 0x1.af12932478p-2, -0x1.e53bb31eed7a9p-44},
    {0x1.88p+0, 0x1.4e5e0a72f0539p-1, 0x1.b44f77bcc9p-2, -0x1.3ae68224aa2cep-47},
    {0x1.8ap+0, 0x1.4cab88725af6ep-1, 0x1.b985896931p-2, 0x1.f6b31f629f11ep-47},
    {0x1.8cp+0, 0x1.4afd6a052bf5bp-1, 0x1.beb4d9da72p-2, -0x1.21021e78b2151p-44},
    {0x1.8ep+0, 0x1.49539e3b2d067p-1, 0x1.c3dd7a7cdbp-2, -0x1.5946261f5a42bp-45},
    {0x1.9p+0, 0x1.47ae147ae147bp-1, 0x1.c8ff7c79aap-2, -0x1.7794f689f8434p-44},
    {0x1.92p+0, 0x1.460cbc7f5cf9ap-1, 0x1.ce1af0b85fp-2, 0x1.f5bdbe95e5568p-45},
    {0x1.94p+0, 0x1.446f86562d9fbp-1, 0x1.d32fe7e00fp-2, -0x1.0aa7884dcd05p-44},
    {0x1.96p+0, 0x1.42d6625d51f87p-1, 0x1.d83e7258a3p-2, -0x1.835f5d48ba26dp-47},
    {0x1.98p+0, 0x1.4141414141414p-1, 0x1.dd46a04c1cp-2, 0x1.282fb989a9274p-44},
    {0x1.9ap+0, 0x1.3fb013fb013fbp-1, 0x1.e24881a7c7p-2, -0x1.ecf1a1385d356p-45},
    {0x1.9cp+0, 0x1.3e22cbce4a902p-1, 0x1.e744261d68p-2, 0x1.e1f8df68dbcf3p-44},
    {0x1.9ep+0, 0x1.3c995a47babe7p-1, 0x1.ec399d2469p-2, -0x1.9ff45188d6065p-45},
    {0x1.ap+0, 0x1.3b13b13b13b14p-1, 0x1.f128f5fafp-2, 0x1.bb2cd720ec44cp-44},
    {0x1.a2p+0, 0x1.3991c2c187f63p-1, 0x1.f6123fa703p-2, -0x1.d4e7aea4f0d25p-44},
    {0x1.a4p+0, 0x1.3813813813814p-1, 0x1.faf588f78fp-2, 0x1.8f6cd7d9f2754p-45},
    {0x1.a6p+0, 0x1.3698df3de0748p-1, 0x1.ffd2e0857fp-2, 0x1.261565f40d932p-44},
    {0x1.a8p+0, 0x1.3521cfb2b78c1p-1, 0x1.02552a5a5dp-1, 0x1.fd8d38d2bafddp-46},
    {0x1.aap+0, 0x1.33ae45b57bcb2p-1, 0x1.04bdf9da928p-1, -0x1.2d9a033eff74ep-45},
    {0x1.acp+0, 0x1.323e34a2b10bfp-1, 0x1.0723e5c1cep-1, -0x1.7f6350d38edddp-46},
    {0x1.aep+0, 0x1.30d190130d19p-1, 0x1.0986f4f5738p-1, -0x1.6fa37012b5806p-44},
    {0x1.bp+0, 0x1.2f684bda12f68p-1, 0x1.0be72e42528p-1, 0x1.415b4c4bdd99fp-44},
    {0x1.b2p+0, 0x1.2e025c04b8097p-1, 0x1.0e44985d1dp-1, -0x1.ba048a8d10b4bp-44},
    {0x1.b4p+0, 0x1.2c9fb4d812cap-1, 0x1.109f39e2d5p-1, -0x1.b4810e09b27a4p-44},
    {0x1.b6p+0, 0x1.2b404ad012b4p-1, 0x1.12f719593fp-1, -0x1.0eb3fb7398e0cp-47},
    {0x1.b8p+0, 0x1.29e4129e4129ep-1, 0x1.154c3d2f4d8p-1, -0x1.0b2b38662e34dp-44},
    {0x1.bap+0, 0x1.288b01288b013p-1, 0x1.179eabbd898p-1, 0x1.a0bfc60e6fa08p-45},
    {0x1.bcp+0, 0x1.27350b8812735p-1, 0x1.19ee6b467c8p-1, 0x1.6ecc5cbdd7782p-45},
    {0x1.bep+0, 0x1.25e22708092f1p-1, 0x1.1c3b81f714p-1, -0x1.eda1b58389902p-44},
    {0x1.cp+0, 0x1.2492492492492p-1, 0x1.1e85f5e704p-1, 0x1.a07bd8b34be7cp-46},
    {0x1.c2p+0, 0x1.23456789abcdfp-1, 0x1.20cdcd192a8p-1, 0x1.b6c9a81e87baep-44},
    {0x1.c4p+0, 0x1.21fb78121fb78p-1, 0x1.23130d7becp-1, -0x1.7afa4392f1ba7p-46},
    {0x1.c6p+0, 0x1.20b470c67c0d9p-1, 0x1.2555bce98f8p-1, -0x1.a61fde292977ep-48},
    {0x1.c8p+0, 0x1.1f7047dc11f7p-1, 0x1.2795e1289bp-1, 0x1.1aeb783f3db97p-45},
    {0x1.cap+0, 0x1.1e2ef3b3fb874p-1, 0x1.29d37fec2bp-1, 0x1.1590b9ad974bap-46},
    {0x1.ccp+0, 0x1.1cf06ada2811dp-1, 0x1.2c0e9ed449p-1, -0x1.74468563ce45dp-45},
    {0x1.cep+0, 0x1.1bb4a4046ed29p-1, 0x1.2e47436e4p-1, 0x1.34202a10c3491p-44},
    {0x1.dp+0, 0x1.1a7b9611a7b96p-1, 0x1.307d7334f1p-1, 0x1.7c3f6b2143eadp-46},
    {0x1.d2p+0, 0x1.19453808ca29cp-1, 0x1.32b1339122p-1, -0x1.4766fd54a4c27p-44},
    {0x1.d4p+0, 0x1.1811811811812p-1, 0x1.34e289d9cep-1, 0x1.d316eb92d885dp-45},
    {0x1.d6p+0, 0x1.16e0689427379p-1, 0x1.37117b54748p-1, -0x1.28e88bf6deec9p-47},
    {0x1.d8p+0, 0x1.15b1e5f75270dp-1, 0x1.393e0d35628p-1, 0x1.0cd4e221301b7p-44},
    {0x1.dap+0, 0x1.1485f0e0acd3bp-1, 0x1.3b6844ap-1, -0x1.eea838909f3d3p-44},
    {0x1.dcp+0, 0x1.135c81135c811p-1, 0x1.3d9026a7158p-1, -0x1.055bfbd9c2f53p-45},
    {0x1.dep+0, 0x1.12358e75d3033p-1, 0x1.3fb5b84d17p-1, -0x1.7b4962c55f46bp-46},
    {0x1.ep+0, 0x1.1111111111111p-1, 0x1.41d8fe8467p-1, 0x1.5732325e617a3p-44},
    {0x1.e2p+0, 0x1.0fef010fef011p-1, 0x1.43f9fe2f9dp-1, -0x1.98858d84649f1p-45},
    {0x1.e4p+0, 0x1.0ecf56be69c9p-1, 0x1.4618bc21c6p-1, -0x1.3d82f484c84ccp-45},
    {0x1.e6p+0, 0x1.0db20a88f4696p-1, 0x1.48353d1ea88p-1, 0x1.bee7abd176604p-46},
    {0x1.e8p+0, 0x1.0c9714fbcda3bp-1, 0x1.4a4f85db04p-1, -0x1.44fdd840b8591p-45},
    {0x1.eap+0, 0x1.0b7e6ec259dc8p-1, 0x1.4c679afccfp-1, -0x1.c64e971322ce8p-45},
    {0x1.ecp+0, 0x1.0a6810a6810a7p-1, 0x1.4e7d811b758p-1, 0x1.d84e584c2b22cp-44},
    {0x1.eep+0, 0x1.0953f39010954p-1, 0x1.50913cc0168p-1, 0x1.ad2f2ce96c2d6p-47},
    {0x1.fp+0, 0x1.0842108421084p-1, 0x1.52a2d265bc8p-1, -0x1.2a88c41ba8752p-44},
    {0x1.f2p+0, 0x1.073260a47f7c6p-1, 0x1.54b24679998p-1, -0x1.b42b755eba5e1p-44},
    {0x1.f4p+0, 0x1.0624dd2f1a9fcp-1, 0x1.56bf9d5b3fp-1, 0x1.cca08e310b9b2p-44},
    {0x1.f6p+0, 0x1.05197f7d73404p-1, 0x1.58cadb5cd78p-1, 0x1.893092f25d931p-45},
    {0x1.f8p+0, 0x1.041041041041p-1, 0x1.5ad404c35ap-1, -0x1.a609acaab41fcp-46},
    {0x1.fap+0, 0x1.03091b51f5e1ap-1, 0x1.5cdb1dc6c18p-1, -0x1.36e612387451fp-46},
    {0x1.fcp+0, 0x1.0204081020408p-1, 0x1.5ee02a92418p-1, -0x1.8a8f29f6a02dcp-45},
    {0x1.fep+0, 0x1.010101010101p-1, 0x1.60e32f44788p-1, 0x1.b194f912b416ap-46},
    {0x1p+1, 0x1p-1, 0x1.62e42fefa38p-1, 0x1.ef35793c7673p-45},
};
// Indexed by the low seven bits of n in exp, so 128 entries cover every case. Entry 0 is exactly 1
// with no error, which makes exp(0) exactly 1.
constexpr ExpEntry kExpTable[128] = {
    {0x1p+0, 0x0p+0},
    {0x1.0163da9fb3335p+0, 0x1.b3b4f1a88bf6ep-54},
    {0x1.02c9a3e778061p+0, -0x1.160139cd8dc5dp-56},
    {0x1.04315e86e7f85p+0, -0x1.05e7a108766d1p-54},
    {0x1.059b0d3158574p+0, 0x1.cd2523567f613p-55},
    {0x1.0706b29ddf6dep+0, -0x1.bce8023f98efap-55},
    {0x1.0874518759bc8p+0, 0x1.0f74e61e6c861p-57},
    {0x1.09e3ecac6f383p+0, 0x1.0a3e45b33d399p-54},
    {0x1.0b5586cf9890fp+0, 0x1.79aa65d837b6dp-54},
    {0x1.0cc922b7247f7p+0, 0x1.eb51a92fdeffcp-55},
    {0x1.0e3ec32d3d1a2p+0, 0x1.ebe3d702f9cd1p-60},
    {0x1.0fb66affed31bp+0, -0x1.a033489906e0bp-57},
    {0x1.11301d0125b51p+0, -0x1.556522a2fbd0ep-54},
    {0x1.12abdc06c31ccp+0, -0x1.080ef8c4eea55p-58},
    {0x1.1429aaea92dep+0, -0x1.1c923b9d5f416p-54},
    {0x1.15a98c8a58e51p+0, 0x1.0d3e3e95c55afp-55},
    {0x1.172b83c7d517bp+0, -0x1.01b15eaa59348p-55},
    {0x1.18af9388c8deap+0, -0x1.f1ff055de323dp-55},
    {0x1.1a35beb6fcb75p+0, 0x1.b898c3f1353bfp-55},
    {0x1.1bbe084045cd4p+0, -0x1.6d99c7611eb26p-54},
    {0x1.1d4873168b9aap+0, 0x1.aecf73e3a2f6p-54},
    {0x1.1ed5022fcd91dp+0, -0x1.fe782cb86389dp-55},
    {0x1.2063b88628cd6p+0, 0x1.a6f4144a6c38dp-55},
    {0x1.21f49917ddc96p+0, 0x1.07a05b0e4047dp-55},
    {0x1.2387a6e756238p+0, 0x1.68efde3a8a894p-54},
    {0x1.251ce4fb2a63fp+0, 0x1.75e18f274487dp-55},
    {0x1.26b4565e27cddp+0, 0x1.0472b981fe7f2p-55},
    {0x1.284dfe1f56381p+0, -0x1.6b87b3f71085ep-54},
    {0x1.29e9df51fdee1p+0, 0x1.2f7e16d09ab31p-55},
    {0x1.2b87fd0dad99p+0, -0x1.d219b1a6fbffap-60},
    {0x1.2d285a6e4030bp+0, 0x1.b3782720c0ab4p-55},
    {0x1.2ecafa93e2f56p+0, 0x1.e149289cecb8fp-57},
    {0x1.306fe0a31b715p+0, 0x1.34d754db0abb6p-55},
    {0x1.32170fc4cd831p+0, 0x1.64201e2ac744cp-55},
    {0x1.33c08b26416ffp+0, 0x1.fdd395dd3f84ap-55},
    {0x1.356c55f929ff1p+0, -0x1.6a3803b8e5b04p-55},
    {0x1.371a7373aa9cbp+0, -0x1.24aedcc4b5068p-54},
    {0x1.38cae6d05d866p+0, -0x1.907f81b512d8ep-54},
    {0x1.3a7db34e59ff7p+0, -0x1.1d1e83e9436d2p-56},
    {0x1.3c32dc313a8e5p+0, -0x1.91919b3ce1b15p-54},
    {0x1.3dea64c123422p+0, 0x1.59f48a72a4c6dp-55},
    {0x1.3fa4504ac801cp+0, -0x1.312607a28698ap-54},
    {0x1.4160a21f72e2ap+0, -0x1.8a78f4817895bp-58},
    {0x1.431f5d950a897p+0, -0x1.c2c9b67499a1bp-56},
    {0x1.44e086061892dp+0, 0x1.363ed60c2ac11p-59},
    {0x1.46a41ed1d0057p+0, 0x1.666093b0664efp-54},
    {0x1.486a2b5c13cdp+0, 0x1.ecce1daa10379p-57},
    {0x1.4a32af0d7d3dep+0, 0x1.3ff8e3f0f123p-54},
    {0x1.4bfdad5362a27p+0, 0x1.690cebb7aafbp-56},
    {0x1.4dcb299fddd0dp+0, 0x1.31dbdeb54e077p-54},
    {0x1.4f9b2769d2ca7p+0, -0x1.f94340071a38ep-55},
    {0x1.516daa2cf6642p+0, -0x1.7deccdc93a349p-55},
    {0x1.5342b569d4f82p+0, -0x1.8dec6bd0f385fp-56},
    {0x1.551a4ca5d920fp+0, -0x1.61246ec7b5cf6p-55},
    {0x1.56f4736b527dap+0, 0x1.3350518fdd78ep-54},
    {0x1.58d12d497c7fdp+0, 0x1.b98b72f8a9b05p-56},
    {0x1.5ab07dd485429p+0, 0x1.063e1e21c5409p-54},
    {0x1.5c9268a5946b7p+0, 0x1.4c7855019c6eap-60},
    {0x1.5e76f15ad2148p+0, 0x1.432e62b64c035p-54},
    {0x1.605e1b976dc09p+0, -0x1.ce44a6199769fp-55},
    {0x1.6247eb03a5585p+0, -0x1.c33c53bef4da8p-55},
    {0x1.6434634ccc32p+0, -0x1.45378892be9aep-55},
    {0x1.6623882552225p+0, -0x1.3cedd78565858p-54},
    {0x1.68155d44ca973p+0, 0x1.710aa807e1964p-58},
    {0x1.6a09e667f3bcdp+0, -0x1.3b3efbf5e2228p-54},
    {0x1.6c012750bdabfp+0, -0x1.a12ad8734b982p-57},
    {0x1.6dfb23c651a2fp+0, -0x1.367efb86da9eep-57},
    {0x1.6ff7df9519484p+0, -0x1.0dc3d54e08851p-55},
    {0x1.71f75e8ec5f74p+0, -0x1.81f647e5a3ecfp-56},
    {0x1.73f9a48a58174p+0, -0x1.6ee4ac08b7dbp-55},
    {0x1.75feb564267c9p+0, -0x1.619321e55e68ap-55},
    {0x1.780694fde5d3fp+0, 0x1.09ccb5e09d4d3p-54},
    {0x1.7a11473eb0187p+0, -0x1.b32dcb94da51dp-56},
    {0x1.7c1ed0130c132p+0, 0x1.4ecfd5467c06bp-54},
    {0x1.7e2f336cf4e62p+0, 0x1.5ebe1abd66c55p-57},
    {0x1.80427543e1a12p+0, -0x1.8a1c52fb3cf42p-55},
    {0x1.82589994cce13p+0, -0x1.369b6f13b3734p-54},
    {0x1.8471a4623c7adp+0, -0x1.05e843a19ff1ep-55},
    {0x1.868d99b4492edp+0, -0x1.4d450d872576ep-54},
    {0x1.88ac7d98a6699p+0, 0x1.0ad675b0e8ap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.db72fc1f0eab4p-55},
    {0x1.8cf3216b5448cp+0, -0x1.5b6609cc5e7ffp-57},
    {0x1.8f1ae99157736p+0, 0x1.bf68359f35f44p-56},
    {0x1.9145b0b91ffc6p+0, -0x1.3091fa71e3d83p-54},
    {0x1.93737b0cdc5e5p+0, -0x1.da9b88b6c1e29p-58},
    {0x1.95a44cbc8520fp+0, -0x1.c23f97c90b959p-57},
    {0x1.97d829fde4e5p+0, -0x1.2434322f4f9aap-54},
    {0x1.9a0f170ca07bap+0, -0x1.5ca6cd7668e4bp-55},
    {0x1.9c49182a3f09p+0, 0x1.1affc2b91ce27p-56},
    {0x1.9e86319e32323p+0, 0x1.dd235e10a73bbp-57},
    {0x1.a0c667b5de565p+0, -0x1.7c50422622263p-55},
    {0x1.a309bec4a2d33p+0, 0x1.b1c86e3e231d5p-55},
    {0x1.a5503b23e255dp+0, -0x1.1bbd1d3bcbb15p-54},
    {0x1.a799e1330b358p+0, 0x1.0cc319cee31d2p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.469846e735ab3p-55},
    {0x1.ac36bbfd3f37ap+0, -0x1.2dfcd978e9db4p-55},
    {0x1.ae89f995ad3adp+0, 0x1.c1a7792cb3387p-55},
    {0x1.b0e07298db666p+0, -0x1.07b8f4ad1d9fap-54},
    {0x1.b33a2b84f15fbp+0, -0x1.5c3d956dcaebap-58},
    {0x1.b59728de5593ap+0, -0x1.0a40e3da6f64p-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.8d6f438ad9334p-57},
    {0x1.ba5b030a1064ap+0, -0x1.1eee26b588a35p-54},
    {0x1.bcc1e904bc1d2p+0, 0x1.4ffd70a5fddcdp-56},
    {0x1.bf2c25bd71e09p+0, -0x1.1bdfbfa9298acp-54},
    {0x1.c199bdd85529cp+0, 0x1.36eae30af0cb3p-56},
    {0x1.c40ab5fffd07ap+0, 0x1.ee3325c9ffd94p-55},
    {0x1.c67f12e57d14bp+0, 0x1.4e08fd10959acp-55},
    {0x1.c8f6d9406e7b5p+0, 0x1.3cdaf384e1a67p-57},
    {0x1.cb720dcef9069p+0, 0x1.76b2c6c921968p-57},
    {0x1.cdf0b555dc3fap+0, -0x1.08a1883ccb5d2p-55},
    {0x1.d072d4a07897cp+0, -0x1.fad5d3ffffa6fp-55},
    {0x1.d2f87080d89f2p+0, -0x1.00dae3875a949p-54},
    {0x1.d5818dcfba487p+0, 0x1.4a385a63d07a7p-56},
    {0x1.d80e316c98398p+0, -0x1.2919e2040220fp-55},
    {0x1.da9e603db3285p+0, 0x1.e5a50d5c192acp-55},
    {0x1.dd321f301b46p+0, 0x1.43a59ac016b4bp-55},
    {0x1.dfc97337b9b5fp+0, -0x1.2d52107b43e1fp-55},
    {0x1.e264614f5a129p+0, -0x1.92ab93b470dc9p-55},
    {0x1.e502ee78b3ff6p+0, 0x1.4b604603a88d3p-56},
    {0x1.e7a51fbc74c83p+0, 0x1.3c5ec519d7271p-55},
    {0x1.ea4afa2a490dap+0, -0x1.ff7128fd391fp-55},
    {0x1.ecf482d8e67f1p+0, -0x1.dae98e223747dp-55},
    {0x1.efa1bee615a27p+0, 0x1.ec3bc41aa2008p-55},
    {0x1.f252b376bba97p+0, 0x1.42b94c3a9eb32p-55},
    {0x1.f50765b6e454p+0, 0x1.a64a931d185eep-55},
    {0x1.f7bfdad9cbe14p+0, -0x1.e37bae43be3edp-55},
    {0x1.fa7c1819e90d8p+0, 0x1.7893b4d91cd9dp-56},
    {0x1.fd3c22b8f71f1p+0, 0x1.305c14160cc89p-58},
};

// The bits of 1.0, a biased exponent of 1023 over an empty mantissa. Or-ing a mantissa into it
// gives a number in [1, 2).
constexpr std::uint64_t kExponentOne = 0x3ff0000000000000;
constexpr std::uint64_t kMantissaMask = 0x000fffffffffffff;
// The bits of 2^-1022. Positive doubles sort like their bit patterns, so this and kInfinity bound
// the positive normal numbers when compared as integers.
constexpr std::uint64_t kLowestNormal = 0x0010000000000000;
constexpr std::uint64_t kInfinity = 0x7ff0000000000000;
// Lifts any subnormal into the normal range without rounding: the smallest, 2^-1074, becomes
// 2^-1022.
constexpr double kTwo52 = 0x1p52;
// Added and taken away, rounds a double below 2^51 in magnitude to an integer,
// ties to even.
constexpr double kRoundShift = 0x1.8p52;
// Beyond these exp is +inf or 0 (exp(-745.14) lies below half the smallest
// subnormal).
constexpr double kExpOverflow = 0x1.62e42fefa39efp+9;
// Keeps kd small as well as cutting off zeros: 746 * 184.66 is about 137760, inside the 2^19 that
// exact products with kLn2By128Hi need, and k stays at -1077 or above. Arguments between -746 and
// -745.14 still go the long way and round to 0 there.
constexpr double kExpUnderflow = -746;
// From this k on, exp scales the table's hi by 2^k before the sum instead of
// after it, one multiply fewer on the way to the result: 2^k hi is a normal
// double, and a product 2^k hi q that is not lies far below the result's
// last place.
constexpr std::int64_t kExpScaledFirst = -960;

// Also the way powers of two are built here: 2^k is (k + 1023) << 52, so k = 3 gives 1026 << 52,
// which is 8. This holds for k from -1022 to 1023; outside that the exponent field runs into zero,
// infinity or the sign.
double FromBits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

// u with its 27 low mantissa bits cleared: at most 26 significant bits, so
// its product with a number of 27 bits or fewer is exact.
double High26(double u)
{
    // Of 53 significant bits 26 stay, the leading one included. The part cut off has at most 27,
    // so u - High26(u) is exact too and can itself be multiplied exactly by a short factor.
    return FromBits(std::bit_cast<std::uint64_t>(u) & ~std::uint64_t{0x7ffffff});
}

// log(1 + u) - u for |u| <= 2^-8, the series to u^7 (the rest below 2^-67),
// in pairs of terms so that the chain of dependent operations stays short.
double Log1pTail(double u)
{
    // The term u is left out on purpose: LogNormal adds it to the table value with its rounding
    // error tracked, and only this much smaller tail goes in untracked.
    const double u2 = u * u;
    // The pairs stand for u^2 and u^3, u^4 and u^5, u^6 and u^7 once u2 is multiplied in. Grouping
    // them otherwise gives the same polynomial but can change the last bit of a result.
    const double p =
        ((-0.5 + u * (1.0 / 3)) + u2 * (-0.25 + u * 0.2)) + (u2 * u2) * (-1.0 / 6 + u * (1.0 / 7));
    return u2 * p;
}

// log of a positive normal x: x = 2^k m with m in [1, 2) and c = 1 + i / 128
// the nearest such to m (i in 0 .. 128), so f = m - c is exact and
// |f / c| <= 2^-8. u + ulo is f / c to twice double precision: c has at most
// 8 significant bits, so u's two halves times c are exact and f - u c is
// exact, whatever the rounding of u = f (1 / c). The sum hi + u is split by
// Fast2Sum: |hi| >= |u| whenever hi != 0 (hi is 0 for k = -1, i = 128, where
// the lo parts cancel exactly too).
double LogNormal(std::uint64_t ix, int k)
{
    // The k passed in is added to the exponent of ix, so a caller that scaled x up by 2^52 passes
    // -52. The sign bit has to be clear, or it would be read as part of the exponent.
    k += static_cast<int>(ix >> 52) - 1023;
    const std::uint64_t mant = ix & kMantissaMask;
    // Adds half a grid step, 2^44, before dropping 45 bits, so the top seven mantissa bits are
    // rounded to nearest rather than cut. For x = 3, m is 1.5, mant is 2^51 and i is 64, so c =
    // 1.5, f = 0 and the result is just ln 2 + log(1.5).
    const auto i = static_cast<std::size_t>((mant + (std::uint64_t{1} << 44)) >> 45);
    const double m = FromBits(mant | kExponentOne);
    const LogEntry& e = kLogTable[i];
    const double c = e.c;
    const double f = m - c;
    // Multiplying by the stored reciprocal avoids a division. It makes u slightly wrong, from the
    // rounding of invc and of the product, and ulo makes up for both.
    const double u = f * e.invc;
    const double uh = High26(u);
    const double ul = u - uh;
    // What u misses of f / c is (f - u c) / c. The high half is subtracted first, so that both
    // differences come out exact and only the last multiplication rounds.
    const double ulo = ((f - uh * c) - ul * c) * e.invc;
    const double kd = k;
    // For x just below 1 this is where accuracy is saved. With x = 0.999, k = -1, m = 1.998 and i
    // = 128, so hi is exactly 0 and u = -0.001 carries the result, instead of two numbers near
    // 0.693 cancelling and leaving their rounding errors behind.
    const double hi = kd * kLn2Hi + e.hi;
    const double t = hi + u;
    // What the addition above lost: t + err equals hi + u exactly. Algebraically the expression is
    // zero, so a compiler allowed to reassociate would remove it.
    const double err = (hi - t) + u;
    const double lo = err + (kd * kLn2Lo + e.lo);
    // The small terms are summed among themselves first and meet t last, so their own roundings
    // fall far below the last place of the result.
    return t + (lo + (ulo + Log1pTail(u)));
}

// 2^k (hi + tail) for k <= -1022, rounded once to the subnormal grid: with
// t = 2^(k + 1022) (hi + tail) below 1, the grid is that of 1 + t in [1, 2),
// so h + l rounds as the subnormal result does, where a rounded hi + tail
// scaled afterwards would round twice.
double ExpBelowNormal(double hi, double tail, std::int64_t k)
{
    // y + yerr equals hi + tail exactly, since hi is much the larger. yerr is needed below to
    // decide cases where y alone seems to lie halfway between two subnormals.
    const double y = hi + tail;
    const double yerr = (hi - y) + tail;
    // 2^(k + 1022), at most 1 given k <= -1022. With the lowest k that exp passes, -1077, the
    // exponent field is 968, so s is an ordinary normal number.
    const double s = FromBits(static_cast<std::uint64_t>(k + 1022 + 1023) << 52);
    const double t = y * s;
    // Happens only for k = -1022 with y at 1 or more. The result is then normal after all, y has
    // been rounded once already, and the scaling is exact.
    if (t >= 1)
        return t * 0x1p-1022;
    // Doubles in [1, 2) are 2^-52 apart, which 2^-1022 turns into the subnormal step 2^-1074. For
    // k = -1074 and y = 1.25, t is 1.25 * 2^-52, h is 1 + 2^-52, l is a quarter step, and the
    // result is 2^-1074.
    const double h = 1 + t;
    // Collects what rounding to h dropped, plus the scaled error of y, so that h + l decides on
    // the whole value. Taking off 1 and scaling by 2^-1022 afterwards are both exact.
    const double l = ((1 - h) + t) + yerr * s;
    return ((h + l) - 1) * 0x1p-1022;
}

// exp's 2^k hi (1 + q) where 2^k hi would leave the range in which exp
// scales before the sum (k > 1023 overflows 2^k itself).
double ExpFarOut(const ExpEntry& e, double q, std::int64_t k)
{
    // Unlike exp's main path, the sum is formed at the size of hi and scaled afterwards, so
    // neither the product nor the sum can come near the ends of the range.
    const double tail = e.hi * q;
    // At k = -1021 even a y slightly under 1 gives a normal result, so the last line's single
    // multiplication is exact there. From -1022 down the result may be subnormal and needs its own
    // rounding.
    if (k < -1021)
        return ExpBelowNormal(e.hi, tail, k);
    const double y = e.hi + tail;
    // 2^1024 is not a double, so the scaling goes by 2^1023 and then by 2. For x = kExpOverflow,
    // kd is 131072, k is 1024 and j is 0; r is slightly negative, so y is just under 1 and the
    // result stays finite.
    if (k > 1023)
        return (y * FromBits(static_cast<std::uint64_t>(k - 1 + 1023) << 52)) * 2;
    return y * FromBits(static_cast<std::uint64_t>(k + 1023) << 52);
}

}  // namespace

double log(double x)
{
    const std::uint64_t ix = std::bit_cast<std::uint64_t>(x);
    // One unsigned comparison picks out the positive normal numbers. Zero and subnormals wrap
    // round to huge values in the subtraction, and negative numbers, infinity and NaN lie above
    // the bound already.
    if (ix - kLowestNormal < kInfinity - kLowestNormal)
        return LogNormal(ix, 0);
    // Catches NaN of either sign and +inf; the sum passes both on. It has to come before the sign
    // test, while -inf falls through to that test and gives NaN.
    if (x != x || ix == kInfinity)
        return x + x;
    // The shift drops the sign bit, so -0 gives -inf just as +0 does instead of being taken for a
    // negative number below.
    if ((ix << 1) == 0)
        return -std::numeric_limits<double>::infinity();
    if ((ix >> 63) != 0)
        return std::numeric_limits<double>::quiet_NaN();
    // Only positive subnormals are left. For 2^-1074 the product is 2^-1022, and LogNormal then
    // finds k = -52 - 1022 = -1074.
    return LogNormal(std::bit_cast<std::uint64_t>(x * kTwo52), -52);
}

// exp(x) = 2^k 2^(j / 128) e^r with kd = 128 k + j the nearest integer to
// x 128 / ln 2 and r = x - kd ln 2 / 128 (|r| <= 0.00271, the first product
// exact and the difference exact by Sterbenz). 2^(j / 128) e^r is hi (1 + q)
// with q = rel + (e^r - 1), rel (e^r - 1) (below 2^-61) left out and e^r - 1
// the series to r^5 (the rest below 2^-60).
double exp(double x)
{
    // Written as a negated comparison so that NaN comes in here too, since it fails every ordering
    // test. Past this line x is a number, and -inf is caught by the next test.
    if (!(x <= kExpOverflow))
        return x != x ? x + x : std::numeric_limits<double>::infinity();
    if (x < kExpUnderflow)
        return 0;
    // Rounds to an integer without a library call or a conversion. It relies on the default
    // rounding mode and on both operations being carried out. For x = 1 the product is 184.66, so
    // kd = 185.
    const double kd = (x * k128ByLn2 + kRoundShift) - kRoundShift;
    // The high part goes first, while the subtraction is still exact, and the low part then
    // corrects the result. For x = 1, r is 1 - 185 ln 2 / 128, about -0.00181.
    const double r = (x - kd * kLn2By128Hi) - kd * kLn2By128Lo;
    const auto n = static_cast<std::int64_t>(kd);
    // The mask and the shift together round towards minus infinity, so j is in 0 .. 127 for
    // negative n as well: n = -1 gives j = 127 and k = -1. For x = 1, n = 185 gives j = 57 and k =
    // 1.
    const ExpEntry& e = kExpTable[static_cast<std::size_t>(n & 127)];
    const std::int64_t k = n >> 7;
    const double r2 = r * r;
    // The table's error joins r first because both are relative to hi; the higher powers of r are
    // paired to keep the chain of operations short.
    const double q = (e.rel + r) + (r2 * (0.5 + r * (1.0 / 6)) + (r2 * r2) * (1.0 / 24 + r * (1.0 / 120)));
    // Guards the shift below, which can build 2^k only up to k = 1023, and sends results near or
    // below the smallest normal number to the path that rounds them once.
    if (k < kExpScaledFirst || k > 1023)
        return ExpFarOut(e, q, k);
    const double sh = e.hi * FromBits(static_cast<std::uint64_t>(k + 1023) << 52);
    // sh is exact and q is small, so almost all the rounding error comes from this one addition.
    // For x = 1, sh is 2 * 1.36161 = 2.72321 and q about -0.00181, giving 2.71828.
    return sh + sh * q;
}

// The array form below calls this for leftover elements and for all of them when the vector forms
// are off. So this has to stay in the same deterministic SLEEF family and accuracy class as the
// vector calls, or an element's bits would depend on its place in the array. The same goes for
// sin.
double log1p(double x)
{
    return Sleef_cinz_log1pd1_u10purec(x);
}
// Not built as log(x) / log(10): that rounds several times, and an exact power of ten can then
// miss its integer, as 1000 can come out just under 3.
double log10(double x)
{
    return Sleef_cinz_log10d1_u10purec(x);
}
// Not built as exp(y * log(x)): for a product near 700, rounding it is already an error of up to
// 2^-44, which exp turns into a relative error of the same size, some 256 units in the last place.
double pow(double x, double y)
{
    return Sleef_cinz_powd1_u10purec(x, y);
}
double tanh(double x)
{
    return Sleef_cinz_tanhd1_u10purec(x);
}
double atanh(double x)
{
    return Sleef_cinz_atanhd1_u10purec(x);
}
double lgamma(double x)
{
    return Sleef_cinz_lgammad1_u10purec(x);
}
double sin(double x)
{
    return Sleef_cinz_sind1_u10purec(x);
}
double cos(double x)
{
    return Sleef_cinz_cosd1_u10purec(x);
}
double atan(double x)
{
    return Sleef_cinz_atand1_u10purec(x);
}

namespace {

// Shared by all threads. Relaxed order is enough, as the flag guards no other data and both
// settings are meant to give the same bits.
std::atomic<bool> vectorForms{true};

#if defined(__x86_64__)
// The four-lane forms need AVX registers; the caller checks the processor.
__attribute__((target("avx"))) void Log1pAvx(const double* x, double* y)
{
    // All four inputs are read before any output is written, which is what lets x and y be the
    // same array. Arrays that overlap with an offset are another matter: a store could overwrite
    // inputs not yet read. The unaligned load and store put no demand on the pointers.
    _mm256_storeu_pd(y, Sleef_cinz_log1pd4_u10avx(_mm256_loadu_pd(x)));
}
__attribute__((target("avx"))) void SinAvx(const double* x, double* y)
{
    _mm256_storeu_pd(y, Sleef_cinz_sind4_u10avx(_mm256_loadu_pd(x)));
}
// Needs no target attribute or processor check, since SSE2 belongs to the x86-64 baseline.
void Log1pSse2(const double* x, double* y)
{
    _mm_storeu_pd(y, Sleef_cinz_log1pd2_u10sse2(_mm_loadu_pd(x)));
}
void SinSse2(const double* x, double* y)
{
    _mm_storeu_pd(y, Sleef_cinz_sind2_u10sse2(_mm_loadu_pd(x)));
}

bool HasAvx()
{
    // The processor is asked once, on the first call; the language makes this initialisation safe
    // when several threads arrive together.
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}
#endif

// y[i] = one(x[i]) for every i, by `four` and `two` where they can.
void Each(const double* x, double* y, std::size_t count, double (*one)(double),
          [[maybe_unused]] void (*four)(const double*, double*),
          [[maybe_unused]] void (*two)(const double*, double*))
{
    // One index runs through all three loops, each taking up where the last stopped. With AVX and
    // count = 7, elements 0 to 3 go as a four, 4 and 5 as a pair, and 6 alone. A count of 0
    // touches neither array.
    std::size_t i = 0;
#if defined(__x86_64__)
    // Read once per call, so a switch made meanwhile by another thread takes effect from the next
    // call on and never in the middle of an array.
    if (vectorForms.load(std::memory_order_relaxed)) {
        if (HasAvx())
            for (; i + 4 <= count; i += 4)
                four(x + i, y + i);
        // Takes the pair left after the fours, or every pair where there is no AVX. Comparing i +
        // 2 with count, rather than i with count - 2, avoids wrapping below zero for short arrays.
        for (; i + 2 <= count; i += 2)
            two(x + i, y + i);
    }
#endif
    // Finishes an odd last element, and does the whole array when the vector forms are off or the
    // platform is not x86-64.
    for (; i < count; ++i)
        y[i] = one(x[i]);
}

}  // namespace

#if defined(__x86_64__)
void log1p(const double* x, double* y, std::size_t count)
{
    // log1p names two overloads here; the parameter type of Each, a function from double to
    // double, picks the one-argument form.
    Each(x, y, count, log1p, Log1pAvx, Log1pSse2);
}
void sin(const double* x, double* y, std::size_t count)
{
    Each(x, y, count, sin, SinAvx, SinSse2);
}
#else
void log1p(const double* x, double* y, std::size_t count)
{
    // The null pointers are never called: the branch of Each that would use them is compiled under
    // the same platform test as the wrappers.
    Each(x, y, count, log1p, nullptr, nullptr);
}
void sin(const double* x, double* y, std::size_t count)
{
    Each(x, y, count, sin, nullptr, nullptr);
}
#endif

// Applies to the whole process, not just the calling thread. Code that turns the vector forms off
// for a comparison has to turn them on again itself.
void UseVectorElementary(bool use)
{
    vectorForms.store(use, std::memory_order_relaxed);
}

}  // namespace cmmn
