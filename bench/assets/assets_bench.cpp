// Lookups must stay one hash and one comparison; serving the entry page
// (decompress, nonce, policy) is on the path of every window start.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/config/built_in_config.h"
#include "app/config/content_security_policy.h"
#include "core/assets/asset_lookup.h"
#include "core/assets/serve_asset.h"
#include "core/assets/web_assets.h"
#include "support/ratios.h"

namespace ostrel::assets {
namespace {

// One iteration looks up the whole table, and the item count is iterations times table size, so
// the reported rate is per lookup and stays comparable when files are added.
void BM_FindEveryAsset(benchmark::State& state) {
  const EmbeddedAssets& assets = embedded_web_assets();
  for (auto _ : state) {
    for (const EmbeddedAsset& record : assets.table) benchmark::DoNotOptimize(find_asset(assets, record.key));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(assets.table.size()));
}
BENCHMARK(BM_FindEveryAsset);

// Peer: the standard hash map over the same keys.
void BM_FindEveryAssetInUnorderedMap(benchmark::State& state) {
  const EmbeddedAssets& assets = embedded_web_assets();
  // Keys and values point into the embedded table instead of copying it. The map is filled before
  // the timed loop, so only find() is measured, as in BM_FindEveryAsset.
  std::unordered_map<std::string_view, const EmbeddedAsset*> map;
  for (const EmbeddedAsset& record : assets.table) map.emplace(record.key, &record);
  for (auto _ : state) {
    for (const EmbeddedAsset& record : assets.table) benchmark::DoNotOptimize(map.find(record.key));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(assets.table.size()));
}
BENCHMARK(BM_FindEveryAssetInUnorderedMap);

void BM_ServeEntryPage(benchmark::State& state) {
  // Built once outside the loop: the timing covers putting the policy into the response, not
  // composing its text.
  const std::string policy = config::content_security_policy();
  for (auto _ : state) benchmark::DoNotOptimize(serve_asset(embedded_web_assets(), "/", policy));
}
BENCHMARK(BM_ServeEntryPage);

// Peer of the entry page: decompressing it alone, without nonce and policy.
void BM_DecompressEntryPage(benchmark::State& state) {
  // Asks for the file by name where BM_ServeEntryPage asks for "/"; the ratio declared in main
  // holds only while both lead to the same page.
  for (auto _ : state) benchmark::DoNotOptimize(asset_bytes(embedded_web_assets(), "/index.html"));
}
BENCHMARK(BM_DecompressEntryPage);

void BM_ServeLargestFile(benchmark::State& state) {
  const EmbeddedAssets& assets = embedded_web_assets();
  // Largest is judged by the size of the embedded data, not of the served body. The iterator is
  // dereferenced below, so the table must hold at least one record.
  const auto largest = std::max_element(assets.table.begin(), assets.table.end(), [](const auto& a, const auto& b) {
    return a.data.size() < b.data.size();
  });
  const std::string policy = config::content_security_policy();
  std::size_t bytes = 0;
  for (auto _ : state) {
    Result<AssetResponse> r = serve_asset(assets, largest->key, policy);
    // The last response's body size stands for every iteration; a failed response counts as 0
    // bytes and so shows up as zero throughput.
    bytes = r.ok() ? r.value().body.size() : 0;
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.SetLabel(std::string(largest->key));
}
BENCHMARK(BM_ServeLargestFile);

void BM_ProduceBuiltInConfig(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(config::produce_built_in_config());
}
BENCHMARK(BM_ProduceBuiltInConfig);

}  // namespace
}  // namespace ostrel::assets

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("embedded files", std::to_string(ostrel::assets::embedded_web_assets().table.size()));
  // Both names must match the registered function names, so renaming a benchmark means changing
  // them here too. The label gives the order: first name over second.
  ostrel::bench::declare_ratio("lookup, perfect hash / std::unordered_map", "BM_FindEveryAsset",
                               "BM_FindEveryAssetInUnorderedMap");
  ostrel::bench::declare_ratio("entry page, served / decompressed only", "BM_ServeEntryPage",
                               "BM_DecompressEntryPage");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
