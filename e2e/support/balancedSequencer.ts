import { statSync } from 'node:fs';
import { relative } from 'node:path';

import { BaseSequencer, type TestSpecification } from 'vitest/node';

/**
 * Splits the files among shards by their expected time instead of a hash of their names, so that shards running
 * side by side end close together: longest first, each file goes to the shard with the least time so far. The time
 * is the file's duration in Vitest's results of the last run when every file has one, else its size as a stand-in
 * (a fresh checkout has no results). Every shard computes the same split from the same inputs.
 */
export class BalancedSequencer extends BaseSequencer {
  override async shard(files: TestSpecification[]): Promise<TestSpecification[]> {
    const { index, count } = this.ctx.config.shard!;
    const key = (spec: TestSpecification) => `${spec.project.name}:${relative(this.ctx.config.root, spec.moduleId)}`;
    const durations = files.map((spec) => this.ctx.cache.getFileTestResults(key(spec))?.duration);
    const weights = durations.every((duration) => duration !== undefined)
      ? (durations as number[])
      : files.map((spec) => statSync(spec.moduleId).size);
    const order = files
      .map((spec, at) => ({ spec, weight: weights[at]!, name: key(spec) }))
      .sort((a, b) => b.weight - a.weight || (a.name < b.name ? -1 : 1));
    const loads = new Array<number>(count).fill(0);
    const mine: TestSpecification[] = [];
    for (const { spec, weight } of order) {
      const lightest = loads.indexOf(Math.min(...loads));
      loads[lightest]! += weight;
      if (lightest === index - 1) mine.push(spec);
    }
    return mine;
  }
}
