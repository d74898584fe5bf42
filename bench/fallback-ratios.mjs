// Ratios of the mfeproxy disk-fallback answer (mfe_fallback_bench) against a
// plain read of the file in-process and against `cat` (hyperfine).
//
//   node bench/fallback-ratios.mjs MFE_FALLBACK_JSON CAT_JSON
import { readFileSync } from 'node:fs';

const [gbenchFile, catFile] = process.argv.slice(2);
const scale = { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 };
const medians = {};
for (const run of JSON.parse(readFileSync(gbenchFile, 'utf8')).benchmarks) {
  if (run.aggregate_name === 'median') medians[run.run_name.replace(/\/real_time$/, '')] = run.real_time * scale[run.time_unit];
}
const cat = JSON.parse(readFileSync(catFile, 'utf8')).results[0];
const fallback = medians.BM_FetchTarget_DiskFallback_1MiB;
const figures = {
  fetchTargetDiskFallbackUs: fallback,
  refusedConnectUs: medians.BM_FetchNetwork_Refused,
  readDiskCacheUs: medians.BM_ReadDiskCache_1MiB,
  plainFileReadUs: medians.BM_PlainFileRead_1MiB,
  catMedianUs: cat.median * 1e6,
  ratioToPlainRead: fallback / medians.BM_PlainFileRead_1MiB,
  ratioToCat: fallback / (cat.median * 1e6),
};
for (const [name, value] of Object.entries(figures)) console.log(`${name.padEnd(28)} ${value.toFixed(2)}`);
