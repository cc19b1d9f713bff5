// Generated pages for the tokenizer measurements: the markup a portal's form page is made of
// (comments, scripts, forms, tables, accented text), and a page of nothing but tiny tags.
#pragma once

#include <cstddef>
#include <string>

// Builds a page by appending numbered copies of one block after a fixed head until it holds at
// least the given number of bytes, then closes it. The result thus overshoots by up to a block
// plus the closing tags, and a size below the head's gives no blocks. The same size always gives
// the same page. Accented letters are Windows-1250 bytes written as hex escapes; a literal is
// split where the next letter, such as the b of "belsk" or the d of "dy", would be read as another
// hex digit.
inline std::string PortalPage(std::size_t bytes)
{
    std::string page = "<!DOCTYPE html>\n<html lang=\"cs\">\n<head>\n<meta charset=\"windows-1250\">\n"
                       "<title>Port\xE1l SMS</title>\n<link rel=\"stylesheet\" href=\"/css/main.css\">\n"
                       "<script type=\"text/javascript\">var cfg = {a: 1, b: 'x'};\n"
                       "function f(x) { return x + 1; }\n</script>\n</head>\n<body class=\"portal\">\n";
    for (std::size_t i = 0; page.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        page += "<div class=\"box\" id=\"box" + n + "\">\n<!-- teaser " + n
            + " -->\n"
              "<h2><a href=\"/clanek/"
            + n + ".html\" title=\"\xC8l\xE1nek " + n + "\">Nadpis \xE8l\xE1nku \xE8\xEDslo " + n
            + "</a></h2>\n"
              "<p>Text s diakritikou: p\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
              "belsk\xE9 \xF3"
              "dy. "
              "Odstavec "
            + n
            + " - s poml\xE8kou a <b>tu\xE8n\xFDm</b> slovem.</p>\n"
              "<ul><li><a href=\"/a?id="
            + n
            + "&amp;x=1\">odkaz</a></li><li><a href=\"/b\">dal\x9A\xED</a></li></ul>\n"
              "<form method=\"post\" action=\"/sms/send.php\" name=\"f"
            + n
            + "\">\n"
              "<input type=\"hidden\" name=\"id\" value=\""
            + n
            + "\">"
              "<input type=\"text\" name=\"number\" value=\"\" size=\"9\" maxlength=\"9\">\n"
              "<textarea name=\"message\" rows=\"4\" cols=\"30\"></textarea>\n"
              "<select name=\"prefix\"><option value=\"602\" selected>602</option><option "
              "value=\"603\">603</option></select>\n"
              "<input type=\"checkbox\" name=\"agree\" checked><input type=\"submit\" value=\"Odeslat "
              "zpr\xE1vu\">\n"
              "</form>\n<table class=\"t\"><tr><td>1</td><td>2</td><td class=\"x\">3</td></tr></table>\n"
              "<script>document.write('banner "
            + n + "');</script>\n</div>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

// tags tags with a one-letter text between each pair.
inline std::string TinyTagsPage(std::size_t tags)
{
    std::string page;
    // Each pass adds 9 bytes for two tags, so 5 per tag covers an even count without regrowth: 10
    // tags need 45 of 50 bytes. An odd count is rounded up to a whole pair.
    page.reserve(tags * 5);
    for (std::size_t i = 0; i < tags; i += 2)
        page += "<b>x</b>\n";
    return page;
}
