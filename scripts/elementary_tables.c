/* Prints the constants and tables of cmmn/Elementary.cpp from MPFR at 200
 * bits: each value rounded once to the nearest double (or to the stated
 * multiple of a power of two), so the tables do not depend on any libm.
 * Build: gcc -O2 -o elementary_tables scripts/elementary_tables.c -lmpfr -lgmp
 */
#include <mpfr.h>
#include <stdio.h>

#define PREC 200

/* v rounded to the nearest multiple of 2^-bits, then the rest to a double. */
static void split(const mpfr_t v, int bits, double* hi, double* lo)
{
    mpfr_t t, r;
    mpfr_inits2(PREC, t, r, (mpfr_ptr)0);
    mpfr_mul_2si(t, v, bits, MPFR_RNDN);
    mpfr_rint(t, t, MPFR_RNDN);
    mpfr_div_2si(t, t, bits, MPFR_RNDN);
    *hi = mpfr_get_d(t, MPFR_RNDN);
    mpfr_sub_d(r, v, *hi, MPFR_RNDN);
    *lo = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clears(t, r, (mpfr_ptr)0);
}

int main(void)
{
    mpfr_t v, w;
    double hi, lo;
    mpfr_inits2(PREC, v, w, (mpfr_ptr)0);

    mpfr_const_log2(v, MPFR_RNDN);
    split(v, 42, &hi, &lo);
    printf("constexpr double kLn2Hi = %a, kLn2Lo = %a;\n", hi, lo);
    mpfr_div_ui(v, v, 128, MPFR_RNDN);
    split(v, 42, &hi, &lo);
    printf("constexpr double kLn2By128Hi = %a, kLn2By128Lo = %a;\n", hi, lo);
    mpfr_const_log2(v, MPFR_RNDN);
    mpfr_ui_div(v, 128, v, MPFR_RNDN);
    printf("constexpr double k128ByLn2 = %a;\n", mpfr_get_d(v, MPFR_RNDN));

    printf("constexpr LogEntry kLogTable[129] = {\n");
    for (int i = 0; i <= 128; ++i) {
        mpfr_set_ui(v, 128 + i, MPFR_RNDN);
        mpfr_div_ui(v, v, 128, MPFR_RNDN);
        mpfr_ui_div(w, 1, v, MPFR_RNDN);
        mpfr_log(v, v, MPFR_RNDN);
        split(v, 42, &hi, &lo);
        printf("    {%a, %a, %a, %a},\n", (128 + i) / 128.0, mpfr_get_d(w, MPFR_RNDN), hi, lo);
    }
    printf("};\n");

    printf("constexpr ExpEntry kExpTable[128] = {\n");
    for (int j = 0; j < 128; ++j) {
        mpfr_set_ui(v, j, MPFR_RNDN);
        mpfr_div_ui(v, v, 128, MPFR_RNDN);
        mpfr_exp2(v, v, MPFR_RNDN);
        hi = mpfr_get_d(v, MPFR_RNDN);
        mpfr_sub_d(v, v, hi, MPFR_RNDN);
        mpfr_div_d(v, v, hi, MPFR_RNDN);
        printf("    {%a, %a},\n", hi, mpfr_get_d(v, MPFR_RNDN));
    }
    printf("};\n");
    mpfr_clears(v, w, (mpfr_ptr)0);
    return 0;
}
