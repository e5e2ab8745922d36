#include "Kestrio/Classification/URLComponents.h"

#include <gtest/gtest.h>

namespace kestrio {
namespace {

std::string shown(std::string_view url) {
    const auto parts = URLComponents::parsed(url);
    if (!parts)
        return "none";
    std::string text = parts->scheme.value_or("-") + " " + parts->host.value_or("-") + " " +
                       (parts->port ? std::to_string(*parts->port) : "-") + " " + parts->path;
    if (parts->query)
        text += " ?" + *parts->query;
    return text;
}

TEST(URLComponents, anAddressComesApartByTheGrammar) {
    struct Row {
        std::string_view url, parts;
    };
    const Row rows[] = {
        {"", "- - - "},
        {"http://example.com", "http example.com - "},
        {"HTTP://Example.COM/A", "HTTP Example.COM - /A"},
        {"https://user:word@example.com:8443/a/b?c=d#e", "https example.com 8443 /a/b ?c=d"},
        {"http://example.com/", "http example.com - /"},
        {"http://example.com//a//", "http example.com - //a//"},
        {"http://example.com/a/../b/./c", "http example.com - /a/../b/./c"},
        {"http://example.com?q", "http example.com -  ?q"},
        {"http://example.com?", "http example.com -  ?"},
        {"http://127.0.0.1:3000/x", "http 127.0.0.1 3000 /x"},
        {"http://[::1]:8080/x", "http [::1] 8080 /x"},
        {"http://[v1.x]/", "http [v1.x] - /"},
        {"file:///home/a", "file  - /home/a"},
        {"mailto:a@b.example", "mailto - - a@b.example"},
        {"about:blank", "about - - blank"},
        {"/results?search_query=x", "- - - /results ?search_query=x"},
        {"//example.com/a", "- example.com - /a"},
        {"a/b", "- - - a/b"},
        {"http:a", "http - - a"},
        {"http:/a", "http - - /a"},
        {"http:/", "http - - /"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(shown(row.url), row.parts) << row.url;
}

TEST(URLComponents, hostAndPathAreTakenWithoutPercentEncodingOnce) {
    EXPECT_EQ(shown("http://ex%41mple.com/a%20b%2541"), "http exAmple.com - /a b%41");
    EXPECT_EQ(shown("http://m%C3%BCnchen.example/%E2%82%AC"), "http münchen.example - /€");
    EXPECT_EQ(shown("http://a/?x=%20"), "http a - / ?x=%20");
}

TEST(URLComponents, aHostOrPathThatIsNoTextIsNotThere) {
    EXPECT_EQ(shown("http://%FF.example/a"), "http - - /a");
    EXPECT_EQ(shown("http://a%00b.example/a"), "http - - /a");
    EXPECT_EQ(shown("http://a.example/%FF"), "http a.example - ");
    EXPECT_EQ(shown("http://a.example/%C3"), "http a.example - ");
}

TEST(URLComponents, aPortThatIsEmptyOrBeyondAllBoundsIsNotThere) {
    EXPECT_EQ(shown("http://a:/b"), "http a - /b");
    EXPECT_EQ(shown("http://a:0080/b"), "http a 80 /b");
    EXPECT_EQ(shown("http://a:18446744073709551615/b"), "http a 18446744073709551615 /b");
    EXPECT_EQ(shown("http://a:18446744073709551616/b"), "http a - /b");
}

TEST(URLComponents, whatTheGrammarDoesNotAllowIsNoAddress) {
    using namespace std::string_view_literals;
    for (const auto text : {"http://a b/"sv, "http://a/ü"sv, "http://a/\xFF"sv, "http://a/%"sv, "http://a/%4"sv,
                            "http://a/%zz"sv, "http://a/[x]"sv, "http://a:port/"sv, "http://[::1"sv, "http://a\0b/"sv,
                            "1http://a/"sv, "http://a/<b>"sv, "http://a/#b#c"sv, "http://a/\n"sv, "\x7F"sv})
        EXPECT_EQ(shown(text), "none") << text;
}

TEST(URLComponents, aQueryFallsIntoItemsInOrder) {
    const auto items = [](std::string_view url) { return URLComponents::parsed(url)->percentEncodedQueryItems(); };
    using Items = std::vector<URLComponents::QueryItem>;
    EXPECT_EQ(items("http://a/"), Items{});
    EXPECT_EQ(items("http://a/?"), (Items{{"", std::nullopt}}));
    EXPECT_EQ(items("http://a/?a=1&b&c=&=d&a=2=3&%41=%42"),
              (Items{{"a", "1"}, {"b", std::nullopt}, {"c", ""}, {"", "d"}, {"a", "2=3"}, {"%41", "%42"}}));
    EXPECT_EQ(items("http://a/?a=1&&"), (Items{{"a", "1"}, {"", std::nullopt}, {"", std::nullopt}}));
}

TEST(URLComponents, percentEncodingIsTakenAwayOnceOrNotAtAll) {
    EXPECT_EQ(removingPercentEncoding(""), "");
    EXPECT_EQ(removingPercentEncoding("a%20b%2B"), "a b+");
    EXPECT_EQ(removingPercentEncoding("%252525"), "%2525");
    EXPECT_EQ(removingPercentEncoding("%e2%82%AC"), "€");
    for (const std::string_view broken :
         {"%", "%4", "a%", "%G0", "%0G", "%+1", "% 1", "%FF", "%00", "%C3", "%ED%A0%80"})
        EXPECT_EQ(removingPercentEncoding(broken), std::nullopt) << broken;
}

TEST(URLComponents, percentEncodingIsPutOnWhatAFragmentMayNotHold) {
    using namespace std::string_view_literals;
    EXPECT_EQ(addingPercentEncoding("azAZ09-._~!$&'()*+,;=:@/?"), "azAZ09-._~!$&'()*+,;=:@/?");
    EXPECT_EQ(addingPercentEncoding(" \"#%<>[\\]^`{|}\x7F"), "%20%22%23%25%3C%3E%5B%5C%5D%5E%60%7B%7C%7D%7F");
    EXPECT_EQ(addingPercentEncoding("ü€😀"), "%C3%BC%E2%82%AC%F0%9F%98%80");
    EXPECT_EQ(addingPercentEncoding("\xFF"), std::nullopt);
    EXPECT_EQ(addingPercentEncoding("a\0b"sv), std::nullopt);
}

} // namespace
} // namespace kestrio
