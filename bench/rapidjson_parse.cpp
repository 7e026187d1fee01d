// The yardstick for loading: a bare RapidJSON parse of a file into its DOM,
// the way a simple loader would start. usage: rapidjson_parse FILE
#include <cstdio>

#include <rapidjson/document.h>
#include <rapidjson/filereadstream.h>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    FILE *file = std::fopen(argv[1], "rb");
    if (!file)
        return 1;
    static char buffer[1 << 16];
    rapidjson::FileReadStream stream(file, buffer, sizeof buffer);
    rapidjson::Document doc;
    doc.ParseStream(stream);
    std::fclose(file);
    if (doc.HasParseError())
        return 1;
    std::printf("%u nodes\n", doc["nodes"].Size());
    return 0;
}
