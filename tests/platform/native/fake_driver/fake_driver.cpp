// A stand-in vendor driver for the driver-library tests: plain C entry points by name and
// one by ordinal.
extern "C" {

__attribute__((visibility("default"))) int ordinal_3() {
    return 303;
}

__attribute__((visibility("default"))) int CdcAuthorize(int amount_cents) {
    return amount_cents * 2 + 1;
}

__attribute__((visibility("default"))) const char* CdcVersion() {
    return "fake 1.0";
}
}
