/*
 * Checks which addresses the domain table accepts, what it returns for each domain and for values
 * outside the enumeration, and how names are printed for such values. The table is shared by the
 * whole process, so the tests that change it put the earlier addresses back. Without that, the
 * result of one test would depend on which ran before it.
 */
#include "suite/plugins/TolmoDomains.h"

#include <gtest/gtest.h>

#include "suite/plugins/TolmoNames.h"

namespace cf {
namespace {

TEST(TolmoDomains, EachPublisherHasAnHttpsBaseAndNoneHasNothing) {
    for (DomainName d : {DomainName::BRISOMAR_DOT_COM, DomainName::OSKELLA_DOT_COM, DomainName::PRUNDEL_DOT_COM,
                         DomainName::TAVISTRO_DOT_COM}) {
        const std::string base = TolmoDomains::baseAddress(d);
        EXPECT_TRUE(TolmoDomains::isHttpsBase(base)) << tolmoName(d) << ": " << base;
    }
    EXPECT_EQ(TolmoDomains::baseAddress(DomainName::NONE), "");
    // 9 lies beyond the last domain value, so it must find no slot and read like NONE rather than
    // index past the table.
    EXPECT_EQ(TolmoDomains::baseAddress(static_cast<DomainName>(9)), "");
    // Guards against a table in which every domain gives the same address, which the loop above
    // would let through.
    EXPECT_NE(TolmoDomains::baseAddress(DomainName::BRISOMAR_DOT_COM),
              TolmoDomains::baseAddress(DomainName::OSKELLA_DOT_COM));
}

// Runs accepted and refused addresses through one domain, checking both the returned flag and the
// address stored afterwards.
TEST(TolmoDomains, ASettingMustBeAPlainHttpsAddressEndingInASlash) {
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        {"https://ads.example.com/", true},
        {"https://ads.example.com:8443/publisher/", true},
        {"https://ads.example.com", false},           // no trailing slash
        {"http://ads.example.com/", false},           // not https
        {"ftp://ads.example.com/", false},
        {"https:///", false},                         // no host
        {"https://ads.example.com/?a=1/", false},     // a query would swallow the path we append
        {"https://ads.example.com/#x/", false},
        {"https://ads example.com/", false},
        {"https://ads.example.com/\r\nX: y/", false},
        {"https://user@ads.example.com/", false},
        {"", false},
    };
    // Taken before the loop because it serves twice: as the expected value after a refusal and as
    // the address to put back.
    const std::string before = TolmoDomains::baseAddress(DomainName::PRUNDEL_DOT_COM);
    for (const Case& c : cases) {
        EXPECT_EQ(TolmoDomains::setBaseAddress(DomainName::PRUNDEL_DOT_COM, c.address), c.accepted) << c.address;
        EXPECT_EQ(TolmoDomains::baseAddress(DomainName::PRUNDEL_DOT_COM), c.accepted ? c.address : before)
            << c.address;
        // Undoes an accepted case. Otherwise the next refused one would find the previous test
        // address in the slot instead of the starting one.
        TolmoDomains::setBaseAddress(DomainName::PRUNDEL_DOT_COM, before);
    }
    // This address is accepted for a real domain above, so the refusal here comes from NONE having
    // no slot.
    EXPECT_FALSE(TolmoDomains::setBaseAddress(DomainName::NONE, "https://ads.example.com/"));
    EXPECT_EQ(TolmoDomains::baseAddress(DomainName::NONE), "");
}

TEST(TolmoDomains, TheConfigBaseReplacesEveryDomainButNone) {
    // Plain http is accepted here, unlike in setBaseAddress, and the missing final "/" is added,
    // as the expected text below shows.
    EXPECT_TRUE(TolmoDomains::setConfigBase("http://127.0.0.1:8000"));
    for (DomainName d : {DomainName::BRISOMAR_DOT_COM, DomainName::OSKELLA_DOT_COM, DomainName::PRUNDEL_DOT_COM,
                         DomainName::TAVISTRO_DOT_COM})
        EXPECT_EQ(TolmoDomains::baseAddress(d), "http://127.0.0.1:8000/");
    EXPECT_EQ(TolmoDomains::baseAddress(DomainName::NONE), "");

    EXPECT_TRUE(TolmoDomains::setConfigBase("https://staging.example.com/pub/"));
    EXPECT_EQ(TolmoDomains::baseAddress(DomainName::TAVISTRO_DOT_COM), "https://staging.example.com/pub/");

    // In order: a foreign scheme, no scheme, no host, a space and a query. The address set just
    // before must survive every one of them.
    for (const char* refused : {"file:///etc/", "127.0.0.1:8000", "http://", "http://h/ x", "http://h/?q"}) {
        EXPECT_FALSE(TolmoDomains::setConfigBase(refused)) << refused;
        EXPECT_EQ(TolmoDomains::baseAddress(DomainName::TAVISTRO_DOT_COM), "https://staging.example.com/pub/");
    }

    // The table outlives this test. Left on the staging server, all domains would share one
    // address and the first test's comparison of two publishers would fail if it ran later.
    TolmoDomains::restoreDefaults();
    EXPECT_TRUE(TolmoDomains::isHttpsBase(TolmoDomains::baseAddress(DomainName::BRISOMAR_DOT_COM)));
    EXPECT_NE(TolmoDomains::baseAddress(DomainName::BRISOMAR_DOT_COM), "https://staging.example.com/pub/");
}

// The casts make values with no enumerator, 20, 8 and 0, which must print as NONE; the named
// values beside them show that the lookup works at all.
TEST(TolmoNames, ValuesOutsideAnEnumerationReadNone) {
    EXPECT_EQ(tolmoName(PlaceholderName::MainMenuPlay), "MainMenuPlay");
    EXPECT_EQ(tolmoName(PlaceholderName::RewardedLocation3), "RewardedLocation3");
    EXPECT_EQ(tolmoName(static_cast<PlaceholderName>(20)), "NONE");
    EXPECT_EQ(tolmoName(AdNetworkName::TOLMOADS), "TOLMOADS");
    EXPECT_EQ(tolmoName(static_cast<AdNetworkName>(8)), "NONE");
    EXPECT_EQ(tolmoName(DomainName::TAVISTRO_DOT_COM), "TAVISTRO_DOT_COM");
    EXPECT_EQ(tolmoName(static_cast<BannerSize>(0)), "NONE");
}

}  // namespace
}  // namespace cf
