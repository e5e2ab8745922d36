#include "Kestrio/Classification/TextTools.h"

#include <gtest/gtest.h>

namespace kestrio {
namespace {

struct Row {
    std::string_view url;
    std::optional<std::string> domain;
};

template <std::size_t Count>
void expectDomains(const Row (&rows)[Count]) {
    for (const auto& row : rows)
        EXPECT_EQ(URLTools::domain(row.url), row.domain) << row.url;
}

TEST(URLTools, aWebAddressHasTheDomainOfItsHostInLowerCase) {
    expectDomains({
        {"https://example.com/a?b#c", "example.com"},
        {"HTTP://EXAMPLE.COM", "example.com"},
        {"https://user:word@Example.com:8443/", "example.com"},
        {"https://news.example.com/", "news.example.com"},
        {"https://xn--mnchen-3ya.de/", "xn--mnchen-3ya.de"},
        {"https://example.com./", "example.com."},
        {"https://93.184.216.34/", "93.184.216.34"},
        {"https://a/", "a"},
    });
}

TEST(URLTools, onlyTheWebHasDomains) {
    expectDomains({
        {"file:///home/a/b.html", std::nullopt},
        {"file://server/share", std::nullopt},
        {"about:blank", std::nullopt},
        {"chrome-extension://abcdefgh/page.html", std::nullopt},
        {"moz-extension://abcdefgh/page.html", std::nullopt},
        {"chrome://newtab/", std::nullopt},
        {"view-source:https://example.com/", std::nullopt},
        {"data:text/html,a", std::nullopt},
        {"ftp://example.com/", std::nullopt},
        {"ws://example.com/", std::nullopt},
        {"example.com/a", std::nullopt},
        {"//example.com/a", std::nullopt},
        {"", std::nullopt},
    });
}

TEST(URLTools, anAddressWithoutAHostHasNoDomain) {
    expectDomains({
        {"http:", std::nullopt},
        {"http:/path", std::nullopt},
        {"http:path", std::nullopt},
        {"http:///path", std::nullopt},
        {"https://:80/", std::nullopt},
        {"https://user@/", std::nullopt},
        {"https://?q", std::nullopt},
    });
}

TEST(URLTools, oneLeadingPrefixThatNamesNoSiteGoes) {
    expectDomains({
        {"https://www.example.com/", "example.com"},
        {"https://m.example.com/", "example.com"},
        {"https://mobile.example.com/", "example.com"},
        {"https://WWW.Example.com/", "example.com"},
        {"https://www.m.example.com/", "m.example.com"},
        {"https://m.www.example.com/", "www.example.com"},
        {"https://www.www.example.com/", "www.example.com"},
        {"https://mobile.m.example.com/", "m.example.com"},
        {"https://www2.example.com/", "www2.example.com"},
        {"https://music.example.com/", "music.example.com"},
        {"https://wwwexample.com/", "wwwexample.com"},
    });
}

TEST(URLTools, aPrefixStaysWhereTooLittleWouldBeLeft) {
    expectDomains({
        {"https://www.t.co/", "t.co"},         // eight characters
        {"https://www.x.y/", "www.x.y"},       // seven
        {"https://m.t.co/", "t.co"},           // six
        {"https://m.x.y/", "m.x.y"},           // five
        {"https://mobile.t.co/", "t.co"},      // eleven
        {"https://mobile.x.y/", "mobile.x.y"}, // ten
        {"https://www.été/", "www.été"},       // seven, of more bytes
        {"https://www.étés/", "étés"},         // eight
        {"https://www.de/", "www.de"},
    });
}

TEST(URLTools, aServerOnThisMachineKeepsItsPort) {
    expectDomains({
        {"http://localhost:3000/x", "localhost:3000"},
        {"http://LOCALHOST:8080", "localhost:8080"},
        {"http://127.0.0.1:5173/", "127.0.0.1:5173"},
        {"http://0.0.0.0:8000/", "0.0.0.0:8000"},
        {"http://localhost/", "localhost"},
        {"http://localhost:/", "localhost"},
        {"http://localhost:0080/", "localhost:80"},
        {"http://localhost:99999999999999999999999/", "localhost"},
        {"http://www.localhost:3000/", "localhost:3000"},
        {"http://app.localhost:3000/", "app.localhost"},
        {"http://127.0.0.2:3000/", "127.0.0.2"},
        {"http://[::1]:3000/", "[::1]"},
    });
}

TEST(URLTools, addressesAsBrowsersShowThemAreUnderstood) {
    expectDomains({
        {"https://example.com/a b?c d", "example.com"},
        {"https://example.com/Straße/東京", "example.com"},
        {"https://münchen.de/", "münchen.de"},
        {"https://MÜNCHEN.de/", "münchen.de"},
        {"https://пример.рф/страница", "пример.рф"},
        {"https://例え.テスト/", "例え.テスト"},
        {"https://example.com/?list[]=1", "example.com"},
        {"https://example.com/?a=100%", "example.com"},
        {"https://example.com/?a=%zz", "example.com"},
        {"https://example.com/{x}|y^z`", "example.com"},
        {"https://example.com/#one#two", "example.com"},
        {"https://example.com/\"quoted\"<>\\", "example.com"},
        {"http://localhost:3000/a b", "localhost:3000"},
        {"https://ex%61mple.com/", "example.com"},
    });
}

TEST(URLTools, whatNoToleranceCanReadHasNoDomain) {
    using namespace std::string_view_literals;
    expectDomains({
        {"https://example.com:port/", std::nullopt},
        {"https://example.com:80 80/", std::nullopt},
        {"https://[::1/", std::nullopt},
        {"http://[::1]:8080/a b", std::nullopt}, // the brackets do not survive the second try
        {" https://example.com/", std::nullopt},
        {"ht tp://example.com/", std::nullopt},
        {"https://example.com/\xFF", std::nullopt},
        {"https://example.com/\xED\xA0\x80", std::nullopt},
        {"https://example.com/\0"sv, std::nullopt},
        {"https://%FF/", std::nullopt},
        {"not an address", std::nullopt},
    });
}

} // namespace
} // namespace kestrio
