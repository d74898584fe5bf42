export { assertDistribution } from './assertDistribution';
export { loadDistribution } from './loadDistribution';
export type { Distribution } from './distributionTypes';
